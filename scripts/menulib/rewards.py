"""The two reward screens of the main menu: the daily calendar (Panels[1], `Timer24hrs`) and the
free gift slots (`DailyRewardManager`).

Both are full-screen panels under the menu canvas ("Canvas"), hidden until the menu opens them,
so their scripts start the first time they are shown. Layout is for the 1280x720 reference with
the canvas matching height: everything sits in a centred band 1140 units wide, so it fits every
landscape phone from 16:9 (1280x720) to 19.5:9 (2340x1080) without overlap.
"""
from menulib.ui import (BLUE, BLUE_DARK, GOLD, GREEN, GREY, MUTED, NAVY, NAVY_3, WHITE, act, at, button, comp,
                        full, group, hide, icon, image, obj, panel, rect, show, text)

C = "Canvas/"
MENU = "Menu#Mainmenu"

# ---------------------------------------------------------------- daily calendar

CALENDAR = C + "DailyReward/"
TIMER = CALENDAR[:-1] + "#Timer24hrs"
DAILY_AMOUNTS = [100, 150, 200, 250, 300, 400, 1000]
CLAIM_WAIT = 86400  # seconds between a claim and the next day

CARD_W, CARD_H, CARD_STEP = 150, 210, 162
CLAIMED_GREEN = "#17804aff"  # a claimed card, under its content
LOCKED_NAVY = NAVY_3         # a locked card, under its content
TIMER_TEXT = "#ffd66bff"


def _corner_badge(name, sprite, colour, active=True):
    """A round badge in the card's top-right corner (the claimed tick, the padlock)."""
    return obj(name, [at(1, 0, -6, 6, 38, 38), image(colour, "round", raycastTarget=False)],
               [icon("Icon", sprite, full(8), WHITE)], active=active)


def _day_card(i, amount):
    """Day i+1: a button whose children 0, 1 and 2 are the claimed mark and the two lock overlays
    (the calendar switches them by index), then its content. The overlays lie between the card's
    bright body (the open look) and its content, so each state keeps the day and amount readable."""
    last = i == len(DAILY_AMOUNTS) - 1
    kids = [
        # 0: claimed - a green card with a tick.
        obj("Claimed", [full(), image(CLAIMED_GREEN, "rounded", sliced=True, raycastTarget=False)],
            [_corner_badge("Tick", "icon_check", GREEN)], active=False),
        # 1 and 2: locked - the card dimmed to navy, and a padlock.
        obj("Lock", [full(), image(LOCKED_NAVY, "rounded", sliced=True, raycastTarget=False)]),
        _corner_badge("Padlock", "icon_lock", GREY),
        text("Day", "DAY %d" % (i + 1), at(0.5, 0, 0, 30, 140, 34), 24, WHITE, bold=True),
        icon("Coin", "icon_gift" if last else "icon_coin", at(0.5, 0.5, 0, 2, 84 if last else 70, 84 if last else 70),
             GOLD),
        text("Amount", str(amount), at(0.5, 1, 0, -32, 140, 40), 32, GOLD, bold=True, shadow=True),
    ]
    if last:
        # The big day keeps a gold frame in every state.
        kids.append(obj("Frame", [full(-3), image(GOLD, "rounded_outline", sliced=True, raycastTarget=False)]))
    return button("Day%d" % (i + 1), at(0.5, 0.5, (i - 3) * CARD_STEP, 0, CARD_W, CARD_H), "",
                  [act(TIMER, "SelectDay", i), act(TIMER, "ClaimSelectedReward")],
                  colour=BLUE_DARK if last else BLUE, children=kids)


def _coin_burst():
    """Shown after a claim until the calendar returns to the menu; takes no touches."""
    spots = [(-260, -70, 70), (-180, -150, 54), (-90, -60, 46), (10, -120, 58), (100, -80, 52), (190, -150, 60),
             (270, -60, 66), (-220, 60, 44), (230, 70, 48)]
    coins = [icon("Coin%d" % n, "icon_coin", at(0.5, 0.5, x, y, s, s), GOLD) for n, (x, y, s) in enumerate(spots)]
    return obj("Coins", [full()], [
        icon("Glow", "glow", at(0.5, 0.5, 0, -80, 900, 520), "#ffc83d50"),
    ] + coins + [
        # Over the subtitle, clear of the countdowns under the cards.
        obj("Banner", [at(0.5, 0, 0, 162, 460, 60), image(NAVY, "pill", sliced=True, raycastTarget=False)],
            [text("Collected", "COLLECTED!", full(), 40, GOLD, bold=True, shadow=True)]),
    ], active=False)


def daily_reward_panel():
    """Panels[1]: seven day cards with their countdowns, the check-in button with its own
    countdown, the calendar's coin total, the coin burst and a close button."""
    days = [_day_card(i, a) for i, a in enumerate(DAILY_AMOUNTS)]
    timers = [text("Timer%d" % (i + 1), "", at(0.5, 0.5, (i - 3) * CARD_STEP, 0, CARD_STEP - 4, 40), 28, TIMER_TEXT,
                   bold=True, shadow=True) for i in range(len(DAILY_AMOUNTS))]
    timer24hrs = comp(
        "Timer24hrs", mainMenu=MENU,
        timerTexts=[CALENDAR + "Timers/Timer%d" % (i + 1) for i in range(len(DAILY_AMOUNTS))],
        rewardButtons=[CALENDAR + "Days/Day%d" % (i + 1) for i in range(len(DAILY_AMOUNTS))],
        claimCooldownDuration=CLAIM_WAIT, dailyRewards=DAILY_AMOUNTS,
        extraButton=CALENDAR + "CheckIn", extraButtonTimerText=CALENDAR + "CheckInTimer",
        Coins=CALENDAR + "Coins", totalScoreText=CALENDAR + "Total/Value")
    return obj("DailyReward", [full(), image("#0b1530f2"), timer24hrs], [
        icon("Glow", "glow", at(0.5, 0.5, 0, -10, 1200, 640), "#2f6bff30"),
        icon("TitleIcon", "icon_calendar", at(0.5, 0, -250, 110, 58, 58), GOLD),
        text("Title", "DAILY REWARD", at(0.5, 0, 30, 110, 600, 70), 52, WHITE, bold=True, shadow=True),
        text("Subtitle", "A reward every day - day 7 pays the most", at(0.5, 0, 0, 162, 900, 36), 24, MUTED),
        panel("Total", at(1, 0, -150, 110, 220, 64), NAVY_3, [
            icon("Coin", "icon_coin", at(0, 0.5, 36, 0, 44, 44), GOLD),
            text("Value", "0", rect((0, 0), (1, 1), (26, 0), (-72, 0)), 32, GOLD, bold=True),
        ], sprite="pill"),
        group("Days", at(0.5, 0.5, 0, -10, 7 * CARD_STEP, CARD_H), days),
        group("Timers", at(0.5, 0.5, 0, 130, 7 * CARD_STEP, 40), timers),
        text("Hint", "A card opens each day - tap it to collect its coins", at(0.5, 0.5, 0, 185, 800, 34), 24, MUTED),
        button("CheckIn", at(0.5, 1, -130, -88, 300, 84), "CHECK IN", [act(TIMER, "ClaimExtraButtonReward")],
               colour=GOLD, icon_sprite="icon_check", text_size=28, caption_colour=NAVY),
        text("CheckInTimer", "", at(0.5, 1, 140, -88, 200, 50), 30, TIMER_TEXT, align=3, bold=True, shadow=True),
        button("Close", at(0, 0, 70, 120, 96, 80), "", [act(TIMER, "CloseCalendar")], colour=NAVY_3,
               icon_sprite="icon_back", back=True),
        _coin_burst(),
    ], active=False)


# ---------------------------------------------------------------- gift slots

SLOTS = C + "RewardSlots/"
SLOT_COUNT = 5
SLOT_W, SLOT_H, SLOT_STEP = 200, 280, 222


def _slot_card(i):
    """Slot i+1: a card with its title, the slot button (its picture is the state: padlock, gift or
    tick, set by the script) and its status text."""
    slot = obj("Slot", [at(0.5, 0.5, 0, 0, 130, 130),
                        comp("Image", color=WHITE, sprite="icon_lock", preserveAspect=True),
                        comp("Button", onClick=[], pressedColor=[0.8, 0.8, 0.8, 1.0], pressedScale=0.92,
                             disabledColor=[0.62, 0.68, 0.85, 0.6])])
    return panel("Card%d" % (i + 1), at(0.5, 0.5, (i - 2) * SLOT_STEP, 0, SLOT_W, SLOT_H), NAVY_3, [
        text("Title", "GIFT %d" % (i + 1), at(0.5, 0, 0, 34, 180, 36), 26, WHITE, bold=True),
        slot,
        text("Status", "Locked", at(0.5, 1, 0, -36, 190, 40), 26, TIMER_TEXT, bold=True, shadow=True),
    ])


def reward_slots_panel():
    """Free gifts: five slots claimed in order, each opening a day after the one before."""
    cards = [_slot_card(i) for i in range(SLOT_COUNT)]
    manager = comp("DailyRewardManager",
                   rewardButtons=[SLOTS + "Slots/Card%d/Slot" % (i + 1) for i in range(SLOT_COUNT)],
                   timerTexts=[SLOTS + "Slots/Card%d/Status" % (i + 1) for i in range(SLOT_COUNT)],
                   lockedSprite="icon_lock", claimedSprite="icon_check", rewardSprite="icon_gift")
    return obj("RewardSlots", [full(), image("#0b1530f2"), manager], [
        icon("Glow", "glow", at(0.5, 0.5, 0, -10, 1200, 640), "#23a55a28"),
        icon("TitleIcon", "icon_gift", at(0.5, 0, -210, 110, 58, 58), GOLD),
        text("Title", "FREE GIFTS", at(0.5, 0, 30, 110, 600, 70), 52, WHITE, bold=True, shadow=True),
        text("Subtitle", "Open them in order - a new gift unlocks 24 hours after the last",
             at(0.5, 0, 0, 162, 1000, 36), 24, MUTED),
        group("Slots", at(0.5, 0.5, 0, 20, SLOT_COUNT * SLOT_STEP, SLOT_H), cards),
        text("Hint", "Tap a gift to open it", at(0.5, 1, 0, -60, 800, 34), 24, MUTED),
        button("Back", at(0, 0, 70, 120, 96, 80), "", [hide(C + "RewardSlots"), show(C + "Home")],
               colour=NAVY_3, icon_sprite="icon_back", back=True),
    ], active=False)

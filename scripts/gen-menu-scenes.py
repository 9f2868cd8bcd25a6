#!/usr/bin/env python3
"""Writes the front-end scenes: scenes/Splash.json and scenes/Mainmenu.json.

The splash scene shows the title for six seconds, then a loading ring with the two top banners.
The main menu scene holds the twelve screens of the menu controller (Panels, by index):

   0 Profile         1 DailyReward     2 Home            3 ModeSelection
   4 Settings        5 ExitConfirm     6 LoadingGameplay 7 Garage
   8 LoadingReward   9 LoadingHome    10 LoadingGarage  11 LoadingEntry

plus the privacy notice, the timed reward slots and the garage's no-connection notice. Behind
the screens a 3D showroom turns the garage's vehicles on a podium.

Usage: scripts/gen-menu-scenes.py [--check]   (--check: fail if the committed files differ)
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from menulib.ui import (BLUE, BLUE_DARK, GOLD, GREEN, MUTED, NAVY, NAVY_2, NAVY_3, RED, SHADE, WHITE,  # noqa: E402
                        act, at, button, canvas, comp, full, group, hide, icon, image, obj, panel, rect, show,
                        text)

from menulib import garage, rewards  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

MENU = "Menu#Mainmenu"
PROFILE = "Menu#Profile"
GARAGE = "Canvas/Garage#VehicleSelection"
C = "Canvas/"

PANEL_NAMES = ["Profile", "DailyReward", "Home", "ModeSelection", "Settings", "ExitConfirm", "LoadingGameplay",
               "Garage", "LoadingReward", "LoadingHome", "LoadingGarage", "LoadingEntry"]

# Avatars: background, uniform, skin, hair layer, hair colour, extra layer.
AVATARS = [
    ("#2f6bff", "#1b2f66", "#f1c7a0", "avatar_cap", "#101828", None),
    ("#e23b3b", "#22304f", "#8d5a3b", "avatar_hair_short", "#1a1208", None),
    ("#23a55a", "#1b2f66", "#e8b990", "avatar_hair_long", "#6b3a1a", None),
    ("#ffc83d", "#22304f", "#c68a5e", "avatar_hair_bun", "#2a1a10", None),
    ("#8a5cf6", "#1b2f66", "#f5d0b0", "avatar_hair_short", "#d9a441", "avatar_glasses"),
    ("#14b8c8", "#22304f", "#5a3a26", "avatar_cap", "#101828", None),
]


def avatar(name, index, r, active=True):
    bg, uniform, skin, hair, hair_colour, extra = AVATARS[index]
    layers = [
        icon("Back", "round", full(), bg),
        icon("Shoulders", "avatar_shoulders", full(), uniform),
        icon("Head", "avatar_head", full(), skin),
        icon("Hair", hair, full(), hair_colour),
    ]
    if extra:
        layers.append(icon("Extra", extra, full(), "#101010"))
    return obj(name, [r], layers, active=active)


def title_logo(name, r, scale=1.0):
    """The game's title: a police badge with a star, the name in gold and a siren-coloured rule."""
    s = scale
    return group(name, r, [
        icon("Glow", "glow", at(0.5, 0.5, 0, -10 * s, 520 * s, 260 * s), "#2f6bff50"),
        icon("Badge", "badge_shield", at(0.5, 0.5, 0, -64 * s, 92 * s, 104 * s), GOLD),
        icon("Star", "star", at(0.5, 0.5, 0, -68 * s, 46 * s, 46 * s), NAVY),
        text("Name", "SIREN CITY", at(0.5, 0.5, 0, 22 * s, 640 * s, 90 * s), 84 * s, GOLD, bold=True, shadow=True),
        obj("RuleRed", [at(0.5, 0.5, -95 * s, 72 * s, 180 * s, 8 * s), image(RED, "pill", sliced=True)]),
        obj("RuleBlue", [at(0.5, 0.5, 95 * s, 72 * s, 180 * s, 8 * s), image(BLUE, "pill", sliced=True)]),
        text("Tagline", "POLICE PATROL", at(0.5, 0.5, 0, 104 * s, 640 * s, 40 * s), 28 * s, MUTED, bold=True),
    ])


def back_button(on_click, x=70, y=120):
    return button("Back", at(0, 0, x, y, 96, 80), "", on_click, colour=NAVY_3, icon_sprite="icon_back", back=True)


def screen_title(caption, y=120):
    return text("Title", caption, at(0.5, 0, 0, y, 700, 70), 52, WHITE, bold=True, shadow=True)


def shade(name="Shade"):
    return obj(name, [full(), image(SHADE)])


# ---------------------------------------------------------------- loading screens


def loading_panel(name, bar, caption, tip, active=False, extra_fields=None, loading_ads=False, speed=25):
    fields = {"ProgressIndicator": C + name + "/Ring/Percent", "speed": speed,
              "ProgressFill": C + name + "/Ring/Fill#Image"}
    if extra_fields:
        fields.update(extra_fields)
    comps = [full(), image(NAVY), comp(bar, **fields)]
    if loading_ads:
        comps.append(comp("LoadingAds"))
    return obj(name, comps, [
        icon("Glow", "glow", at(0.5, 0.5, 0, -10, 900, 700), "#2f6bff30"),
        title_logo("Logo", at(0.5, 0, 0, 150, 700, 240), 0.8),
        group("Ring", at(0.5, 0.5, 0, 70, 220, 220), [
            icon("Track", "ring", full(), "#ffffff22"),
            obj("Fill", [full(), comp("Image", color=GOLD, sprite="ring", imageType=1, fillMethod=2, fillAmount=0.0,
                                       raycastTarget=False)]),
            text("Percent", "0%", full(), 48, WHITE, bold=True),
        ]),
        text("Caption", caption, at(0.5, 0.5, 0, 215, 800, 50), 32, WHITE, bold=True),
        text("Tip", tip, at(0.5, 1, 0, -50, 1000, 40), 24, MUTED),
    ], active=active)


# ---------------------------------------------------------------- home screen


def home_panel():
    left = [
        ("Play", "PLAY", "icon_play", [act(MENU, "Play")], GREEN, 0),
        ("DailyReward", "DAILY REWARD", "icon_calendar", [act(MENU, "RewardButton")], BLUE, 1),
        ("FreeGifts", "FREE GIFTS", "icon_gift", [hide(C + "Home"), show(C + "RewardSlots")], BLUE, 2),
        ("FreeVideo", "BONUS VIDEO", "icon_video", [act(MENU, "CallAd")], BLUE_DARK, 3),
    ]
    right = [
        ("Settings", "SETTINGS", "icon_settings", [act(MENU, "Settings")], NAVY_3, 0),
        ("RateUs", "RATE US", "icon_star", [act(MENU, "RateUs")], NAVY_3, 1),
        ("MoreGames", "MORE GAMES", "icon_grid", [act(MENU, "MoreGame")], NAVY_3, 2),
        ("Exit", "EXIT", "icon_power", [act(MENU, "GameExit"), act(MENU, "ExitGame")], RED, 3),
    ]
    buttons = []
    for name, caption, ic, click, colour, i in left:
        h = 96 if i == 0 else 78
        y = 230 + i * 96 + (0 if i == 0 else 10)
        buttons.append(button(name, at(0, 0, 190, y, 300, h), caption, click, colour=colour, icon_sprite=ic,
                              text_size=34 if i == 0 else 26, focus=i == 0))
    for name, caption, ic, click, colour, i in right:
        buttons.append(button(name, at(1, 0, -170, 240 + i * 96, 260, 78), caption, click, colour=colour,
                              icon_sprite=ic, text_size=26))
    profile_card = button("ProfileCard", at(0, 0, 190, 118, 300, 84), "", [act(MENU, "ProfileButton")],
                          colour=NAVY_2, children=[
                              group("Avatars", at(0, 0.5, 48, 0, 64, 64),
                                    [avatar("Avatar%d" % i, i, full(), active=(i == 0)) for i in range(len(AVATARS))]),
                              text("Name", "OFFICER", rect((0, 0), (1, 0.5), (44, 4), (-104, 0)), 26, WHITE, 3, True),
                              text("Change", "Change profile", rect((0, 0.5), (1, 1), (44, -4), (-104, 0)), 20,
                                   MUTED, 3),
                          ])
    return obj("Home", [full()], [
        title_logo("Logo", at(0.5, 0, 0, 110, 700, 220), 0.75),
        profile_card,
    ] + buttons + [
        button("Privacy", at(1, 1, -110, -46, 180, 56), "PRIVACY", [act(MENU, "Privacy")], colour=NAVY_3,
               icon_sprite="icon_shield", text_size=20),
        text("Hint", "Pick your patrol car and hit the streets", at(0.5, 1, 0, -46, 600, 40), 24, MUTED),
    ], active=False)


# ---------------------------------------------------------------- profile and privacy


def profile_panel():
    n = len(AVATARS)
    choices = []
    for i in range(n):
        col, row = i % 3, i // 3
        choices.append(button("Choice%d" % i, at(0.5, 0.5, 60 + (col - 1) * 150, -40 + row * 150, 128, 128), "",
                              [act(PROFILE, "Select_Profile", i)], colour="#ffffff18", shape="round",
                              children=[avatar("Avatar", i, full(6))], focus=i == 0))
    preview = group("Preview", at(0.5, 0.5, -360, -10, 240, 240),
                    [icon("Ring", "ring", full(-34), GOLD)] +
                    [avatar("Pic%d" % i, i, full(), active=False) for i in range(n)])
    return obj("Profile", [full(), image("#0b1530e8")], [
        screen_title("CHOOSE YOUR OFFICER", 110),
        panel("Card", at(0.5, 0.5, 0, 30, 1000, 480), NAVY_2),
        preview,
        text("PreviewLabel", "YOUR OFFICER", at(0.5, 0.5, -360, 150, 300, 40), 26, MUTED, bold=True),
    ] + choices + [
        button("Save", at(0.5, 0.5, 210, 215, 260, 80), "SAVE", [act(PROFILE, "Save")], colour=GREEN,
               icon_sprite="icon_check", text_size=30, active=False),
        back_button([hide(C + "Profile"), show(C + "Home")]),
    ], active=False)


def privacy_panel():
    body = ("Siren City is free to play. To keep it free we show adverts, and our advert partners may use "
            "your device's advertising ID to choose them. Tap PRIVACY POLICY to read what we collect and why.")
    return obj("Privacy", [full()], [
        shade(),
        panel("Card", at(0.5, 0.5, 0, 20, 760, 470), NAVY_2, [
            icon("Shield", "icon_shield", at(0.5, 0, 0, 70, 84, 84), GOLD),
            text("Title", "YOUR PRIVACY", at(0.5, 0, 0, 150, 700, 56), 44, WHITE, bold=True),
            text("Body", body, rect((0, 0), (1, 0), (0, 255), (-90, 150)), 24, MUTED),
            button("Policy", at(0.5, 1, -170, -70, 300, 78), "PRIVACY POLICY", [act(MENU, "Privacy")],
                   colour=NAVY_3, icon_sprite="icon_shield", text_size=22),
            button("Accept", at(0.5, 1, 170, -70, 300, 78), "ACCEPT",
                   [act(MENU, "PrivacySound"), hide(C + "Privacy"), show(C + "Profile")], colour=GREEN,
                   icon_sprite="icon_check", text_size=30, focus=True),
        ]),
    ], active=False)


# ---------------------------------------------------------------- settings and exit


# The settings card: a title, one row per setting (icon, caption, its options in three columns)
# and DONE under them. Canvas units (1280 x 720 laid out by height).
SETTINGS_CARD_W, SETTINGS_CARD_H = 890, 590
SETTINGS_ROW_Y0, SETTINGS_ROW_STEP, SETTINGS_ROW_H = 120, 80, 76
OPTION_X0, OPTION_STEP, OPTION_W, OPTION_H = 425, 164, 150, 62  # from the row's left edge


def option_row(name, index, caption, ic, options, rings_by_menu=False):
    """A row of mutually exclusive options; each option button shows its 'Selected' ring. The
    buttons move the rings themselves unless `rings_by_menu` (the menu rings the level it saved)."""
    row = C + "Settings/Card/" + name
    kids = [icon("Icon", ic, at(0, 0.5, 60, 0, 52, 52), GOLD),
            text("Label", caption, rect((0, 0), (0, 1), (213, 0), (250, 0)), 30, WHITE, 3, True)]
    for i, (oname, ocaption, click, selected) in enumerate(options):
        others = [o[0] for o in options if o[0] != oname]
        acts = list(click)
        if not rings_by_menu:
            acts += [show(row + "/" + oname + "/Selected")] + [hide(row + "/" + o + "/Selected") for o in others]
        kids.append(button(oname, at(0, 0.5, OPTION_X0 + i * OPTION_STEP, 0, OPTION_W, OPTION_H), ocaption, acts,
                           colour=NAVY_3, text_size=24, children=[
                               obj("Selected", [full(-4), image(GOLD, "rounded_outline", sliced=True,
                                                                raycastTarget=False)], active=selected)]))
    y = SETTINGS_ROW_Y0 + index * SETTINGS_ROW_STEP
    return obj(name, [rect((0, 0), (1, 0), (0, y), (-60, SETTINGS_ROW_H))], kids)


DENSITY_LEVELS = [("Low", "LOW"), ("Medium", "MEDIUM"), ("High", "HIGH")]


def density_row(name, index, caption, ic, handler):
    """LOW / MEDIUM / HIGH for how busy the city is; the menu saves the level and rings it, and
    rings the level in force each time the card opens."""
    return option_row(name, index, caption, ic,
                      [(oname, ocaption, [act(MENU, handler, level)], False)
                       for level, (oname, ocaption) in enumerate(DENSITY_LEVELS)], rings_by_menu=True)


def density_rings(name):
    return [C + "Settings/Card/" + name + "/" + oname + "/Selected" for oname, _ in DENSITY_LEVELS]


def settings_panel():
    # The city rows sit above the sound and control rows, so the keys from DONE still go up
    # through STEERING and SOUND to MUSIC as before.
    close = [act(MENU, "SaveSettings"), hide(C + "Settings"), show(C + "Home")]
    # Right of centre, clear of the rectangle advert this screen shows at the bottom left.
    return obj("Settings", [full()], [
        shade(),
        panel("Card", at(0.5, 0.5, 130, 20, SETTINGS_CARD_W, SETTINGS_CARD_H), NAVY_2, [
            text("Title", "SETTINGS", at(0.5, 0, 0, 50, 600, 60), 46, WHITE, bold=True),
            density_row("Traffic", 0, "TRAFFIC", "icon_car", "SetTrafficDensity"),
            density_row("Pedestrians", 1, "PEDESTRIANS", "icon_walker", "SetCrowdDensity"),
            option_row("Music", 2, "MUSIC", "icon_music",
                       [("On", "ON", [act(MENU, "MusicOn")], True), ("Off", "OFF", [act(MENU, "MusicOff")], False)]),
            option_row("Sound", 3, "SOUND", "icon_sound",
                       [("On", "ON", [act(MENU, "SoundOn")], True), ("Off", "OFF", [act(MENU, "SoundOff")], False)]),
            option_row("Controls", 4, "STEERING", "icon_touch",
                       [("Buttons", "BUTTONS", [act(MENU, "Touch")], True),
                        ("Wheel", "WHEEL", [act(MENU, "Steering")], False)]),
            button("Done", at(0.5, 1, 0, -50, 260, 74), "DONE", close, colour=GREEN, icon_sprite="icon_check",
                   text_size=28, focus=True),
            button("Back", at(0, 0, 60, 50, 80, 70), "", close, colour=NAVY_3, icon_sprite="icon_back", back=True),
        ]),
    ], active=False)


def exit_panel():
    stay = [act(MENU, "StayGame"), act(MENU, "ExitNo")]
    return obj("ExitConfirm", [full()], [
        shade(),
        panel("Card", at(0.5, 0.5, 60, 20, 620, 360), NAVY_2, [
            icon("Icon", "icon_power", at(0.5, 0, 0, 70, 76, 76), RED),
            text("Title", "LEAVE THE PATROL?", at(0.5, 0, 0, 150, 580, 56), 40, WHITE, bold=True),
            text("Body", "The city will still need you tomorrow.", at(0.5, 0, 0, 200, 580, 40), 24, MUTED),
            button("No", at(0.5, 1, -140, -70, 240, 80), "STAY", stay, colour=GREEN, icon_sprite="icon_back",
                   text_size=30, back=True, focus=True),
            button("Yes", at(0.5, 1, 140, -70, 240, 80), "EXIT", [act(MENU, "ExitYes")], colour=RED,
                   icon_sprite="icon_power", text_size=30),
        ]),
    ], active=False)


# ---------------------------------------------------------------- garage and mode selection


def garage_panel():
    g = C + "Garage/"
    names = [text("Name%d" % i, n, at(0.5, 1, 0, -190, 640, 60), 44, WHITE, bold=True, shadow=True,
                  active=(i == 0)) for i, n in enumerate(garage.VEHICLE_NAMES)]
    no_connection = obj("NoConnection", [full()], [
        shade(),
        panel("Card", at(0.5, 0.5, 0, 20, 620, 340), NAVY_2, [
            icon("Icon", "icon_video", at(0.5, 0, 0, 70, 80, 80), MUTED),
            text("Title", "NO CONNECTION", at(0.5, 0, 0, 150, 560, 56), 40, WHITE, bold=True),
            text("Body", "No advert is ready right now. Check your connection and try again.",
                 rect((0, 0), (1, 0), (0, 205), (-80, 70)), 24, MUTED),
            button("Ok", at(0.5, 1, 0, -60, 240, 76), "OK", [hide(g + "NoConnection")], colour=BLUE,
                   icon_sprite="icon_check", back=True, focus=True),
        ]),
    ], active=False)
    return obj("Garage", [full(), comp(
        "VehicleSelection", Main=MENU, Vehicle=["Stage/Vehicles/Vehicle%d" % i for i in range(5)],
        price=g + "Status/Price#Text", lockImage=g + "Lock", buyButton=g + "Unlock", selectButton=g + "Select",
        BtnLeft=g + "Left", BtnRight=g + "Right", NoInteret_Panel=g + "NoConnection",
        Names=[g + "Name%d" % i for i in range(5)])], [
        screen_title("GARAGE", 110),
        back_button([act(MENU, "GarageBack"), hide(C + "Garage"), show(C + "Home")]),
        icon("Lock", "icon_lock", at(0.5, 0.5, 0, -30, 150, 150), "#ffffffd0", active=False),
    ] + names + [
        obj("Status", [at(0.5, 1, 0, -140, 200, 44), image("#0b1530c0", "pill", sliced=True)], [
            text("Price", "Owned", full(), 26, GOLD, bold=True)]),
        button("Left", at(0, 0.5, 110, 0, 110, 110), "", [act(GARAGE, "Left")], colour=NAVY_3, shape="round",
               icon_sprite="icon_chevron_left", active=False),
        button("Right", at(1, 0.5, -110, 0, 110, 110), "", [act(GARAGE, "Right")], colour=NAVY_3, shape="round",
               icon_sprite="icon_chevron_right"),
        button("Select", at(0.5, 1, 0, -66, 320, 88), "SELECT", [act(GARAGE, "Select")], colour=GREEN,
               icon_sprite="icon_check", text_size=34, focus=True),
        button("Unlock", at(0.5, 1, 0, -66, 380, 88), "UNLOCK  -  WATCH AD", [act(GARAGE, "Unlock_Car")],
               colour=GOLD, icon_sprite="icon_video", text_size=26, caption_colour=NAVY, active=False, focus=True),
        no_connection,
    ], active=False)


def mode_panel():
    return obj("ModeSelection", [full(), image("#0b1530b0")], [
        screen_title("CHOOSE MODE", 110),
        back_button([hide(C + "ModeSelection"), show(C + "Garage")]),
        button("PoliceChase", at(0.5, 0.5, 0, 20, 560, 340), "", [act(MENU, "PoliceChaseMode")], colour=BLUE_DARK,
               focus=True, children=[
                   icon("Glow", "glow", at(0.5, 0, 0, 100, 400, 200), "#e23b3b40"),
                   icon("Car", "icon_car", at(0.5, 0, 0, 110, 170, 120), WHITE),
                   obj("BarRed", [at(0.5, 0, -30, 50, 56, 16), image(RED, "pill", sliced=True)]),
                   obj("BarBlue", [at(0.5, 0, 30, 50, 56, 16), image(BLUE, "pill", sliced=True)]),
                   text("Title", "POLICE CHASE", at(0.5, 1, 0, -120, 520, 60), 44, WHITE, bold=True),
                   text("Body", "Patrol the city and take on five missions", at(0.5, 1, 0, -70, 520, 40), 24,
                        MUTED),
               ]),
    ], active=False)


# ---------------------------------------------------------------- scenes


def sounds():
    def src(name, clip, loop=False, volume=1.0, play=False, music=False):
        c = comp("AudioSource", clip=clip, loop=loop, volume=volume, playOnAwake=play)
        if music:
            c["music"] = True
        return obj(name, [c])
    return [src("Music", "menu_music", loop=True, volume=0.55, play=True, music=True),
            src("Sound", "engine", loop=True, volume=0.12, play=True),
            src("PrivacyUISound", "click", volume=0.8),
            src("CarDrift", "engine", volume=0.6),
            src("ButtonClick", "click", volume=0.8),
            src("Reward", "reward", volume=0.9)]


def mainmenu_scene():
    menu = obj("Menu", [
        comp("Mainmenu", Panels=[C + n for n in PANEL_NAMES],
             ProfileImages=[C + "Home/ProfileCard/Avatars/Avatar%d" % i for i in range(len(AVATARS))],
             Music="Menu/Music#AudioSource", Sound="Menu/Sound#AudioSource",
             PrivacyUISound="Menu/PrivacyUISound#AudioSource", CarDriftSounds="Menu/CarDrift#AudioSource",
             ButtonClickSound="Menu/ButtonClick#AudioSource", RewardSound="Menu/Reward#AudioSource",
             rewardCam="RewardCam", canvas="Canvas", Privacy_Panel=C + "Privacy",
             TrafficRings=density_rings("Traffic"), CrowdRings=density_rings("Pedestrians")),
        comp("Profile", menu=MENU, Profile_Pic=[C + "Profile/Preview/Pic%d" % i for i in range(len(AVATARS))],
             Save_Btn=C + "Profile/Save"),
    ], sounds())
    bar_menu = {"Mainmenu": MENU}
    panels = [
        home_panel(), settings_panel(), exit_panel(), mode_panel(), garage_panel(), profile_panel(),
        rewards.daily_reward_panel(), rewards.reward_slots_panel(), privacy_panel(),
        loading_panel("LoadingGameplay", "RadialProgress", "LOADING THE CITY...",
                      "Tip: switch the siren on and traffic pulls over", loading_ads=True),
        loading_panel("LoadingReward", "RadialProgressReward", "YOUR FIRST REWARD...",
                      "Tip: come back every day for a bigger reward", extra_fields=bar_menu),
        loading_panel("LoadingHome", "RadialProgressMainmenu", "SAVING YOUR PROFILE...",
                      "Tip: your profile picture shows on the home screen", extra_fields=bar_menu),
        loading_panel("LoadingGarage", "RadialProgressGarage", "OPENING THE GARAGE...",
                      "Tip: watch an advert to unlock a new patrol car", extra_fields=bar_menu, loading_ads=True),
        loading_panel("LoadingEntry", "RadialProgressDirectMainmenu", "LOADING...",
                      "Tip: reach a yellow mission marker to start a mission", active=True, extra_fields=bar_menu),
    ]
    return {
        "description": "The main menu: home screen, profile, garage with its 3D showroom, mode selection, "
                       "settings, exit confirmation, daily rewards and their loading screens.",
        "objects": garage.garage_stage() + [menu, canvas("Canvas", panels)],
    }


def splash_scene():
    return {
        "description": "The splash screen: the title for six seconds, then the loading ring before the menu.",
        "objects": [
            obj("Camera", [comp("Camera", clearColor=NAVY, depth=0)], position=[0, 2, -10]),
            obj("SplashController", [comp("Splash", Splash_panel="Canvas/SplashPanel",
                                          Loading_Panel="Canvas/Loading_Panel")]),
            canvas("Canvas", [
                obj("SplashPanel", [full(), image(NAVY)], [
                    icon("GlowRed", "glow", at(0.5, 0.5, -380, -60, 700, 520), "#e23b3b38"),
                    icon("GlowBlue", "glow", at(0.5, 0.5, 380, -60, 700, 520), "#2f6bff40"),
                    title_logo("Logo", at(0.5, 0.5, 0, -20, 800, 300), 1.2),
                    text("Studio", "A SIREN CITY STUDIO GAME", at(0.5, 1, 0, -50, 800, 40), 22, MUTED, bold=True),
                ]),
                loading_panel("Loading_Panel", "RadialProgressSplash", "LOADING...",
                              "Tip: your own patrol car needs no advert to board", speed=30),
            ], navigation=False),
        ],
    }


def dump(scene):
    return json.dumps(scene, indent=1) + "\n"


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for name, scene in (("Splash", splash_scene()), ("Mainmenu", mainmenu_scene())):
        path = os.path.join(ROOT, "scenes", name + ".json")
        data = dump(scene)
        if check:
            with open(path, encoding="utf-8") as f:
                if f.read() != data:
                    stale.append(path)
            continue
        with open(path, "w", encoding="utf-8") as f:
            f.write(data)
    if stale:
        sys.exit("out of date (run scripts/gen-menu-scenes.py): " + ", ".join(stale))


if __name__ == "__main__":
    main()

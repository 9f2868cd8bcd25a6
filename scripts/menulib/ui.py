"""Scene-file building blocks shared by the front-end generators: objects, components, UI
rectangles, and the menu's one visual style (palette, rounded panels, icon buttons).

Every component type named here must be registered by the engine or the game: the scene loader
refuses a file with an unknown type, so a typo shows up as a failed load, never as a silently
missing component.
"""

# ---------------------------------------------------------------- palette

NAVY = "#0b1530ff"        # screen background
NAVY_2 = "#12204aff"      # panels
NAVY_3 = "#1b2f66ff"      # cards, inner panels
SHADE = "#050a18c8"       # dimmed backdrop behind pop-ups
BLUE = "#2f6bffff"        # primary buttons (police blue)
BLUE_DARK = "#1d47b8ff"
RED = "#e23b3bff"         # siren red: warnings, exit
GREEN = "#23a55aff"       # confirm, owned
GOLD = "#ffc83dff"        # coins, titles, focus
WHITE = "#ffffffff"
MUTED = "#a9b8e0ff"       # secondary text
GREY = "#5b6684ff"        # locked, disabled


# ---------------------------------------------------------------- objects and components


def comp(type_, **fields):
    d = {"type": type_}
    d.update(fields)
    return d


def obj(name, components=(), children=(), active=True, **keys):
    o = {"name": name}
    o.update(keys)
    if not active:
        o["active"] = False
    cs = [c for c in components if c]
    if cs:
        o["components"] = cs
    if children:
        o["children"] = [c for c in children if c]
    return o


def act(target, method, arg=None):
    a = {"target": target, "method": method}
    if arg is not None:
        a["arg"] = arg
    return a


def show(path):
    return act(path, "SetActive", True)


def hide(path):
    return act(path, "SetActive", False)


# ---------------------------------------------------------------- rectangles (canvas units, y down)


def rect(anchor_min, anchor_max, pos=(0, 0), size=(0, 0), pivot=(0.5, 0.5)):
    return comp("UIRect", anchorMin=list(anchor_min), anchorMax=list(anchor_max),
                anchoredPosition=list(pos), sizeDelta=list(size), pivot=list(pivot))


def at(ax, ay, x, y, w, h):
    """A w x h rectangle whose centre sits (x, y) from the anchor point (ax, ay) of the parent."""
    return rect((ax, ay), (ax, ay), (x, y), (w, h))


def full(margin=0):
    return rect((0, 0), (1, 1), (0, 0), (-2 * margin, -2 * margin))


def band(y0, y1, margin_x=0):
    """A horizontal band between fractions y0..y1 of the parent's height."""
    return rect((0, y0), (1, y1), (0, 0), (-2 * margin_x, 0))


# ---------------------------------------------------------------- graphics


def image(colour, sprite=None, sliced=False, **kw):
    c = comp("Image", color=colour, **kw)
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = 2
    return c


def text(name, caption, r, size=30, colour=WHITE, align=4, bold=False, shadow=False, active=True):
    t = comp("Text", text=caption, fontSize=size, color=colour, alignment=align)
    if bold:
        t["font"] = "bold"
    if shadow:
        t["shadowColor"] = "#00000090"
        t["shadowOffset"] = [2, 3]
    return obj(name, [r, t], active=active)


def panel(name, r, colour=NAVY_2, children=(), active=True, sprite="rounded", extra=()):
    """A rounded panel (a plain rectangle with sprite=None)."""
    return obj(name, [r, image(colour, sprite, sliced=sprite is not None)] + list(extra), children, active=active)


def group(name, r, children=(), active=True, extra=()):
    """An invisible container."""
    return obj(name, [r] + list(extra), children, active=active)


def icon(name, sprite, r, colour=WHITE, active=True):
    return obj(name, [r, comp("Image", color=colour, sprite=sprite, preserveAspect=True, raycastTarget=False)],
               active=active)


def button(name, r, caption="", on_click=(), colour=BLUE, icon_sprite=None, text_size=30, active=True,
           children=(), back=False, shape="rounded", caption_colour=WHITE, interactable=True, extra=(), focus=False):
    """A thumb-sized button: rounded body, optional icon on the left (or centred without a caption),
    caption, pressed look. `back=True` lets Esc / the gamepad's Start press it; `focus=True` makes it
    the screen's main action, which the keyboard focus starts on."""
    body = image(colour, shape, sliced=shape in ("rounded", "pill"))
    btn = comp("Button", onClick=list(on_click), pressedColor=[0.8, 0.8, 0.8, 1.0], pressedScale=0.94)
    if not interactable:
        btn["interactable"] = False
    if focus:
        btn["autoFocus"] = True
    kids = []
    w, h = r["sizeDelta"] if r["anchorMin"] == r["anchorMax"] else (0, 0)
    if icon_sprite and caption:
        ih = max(28, min(56, (h or 80) * 0.55))
        kids.append(icon("Icon", icon_sprite, rect((0, 0.5), (0, 0.5), (18 + ih / 2, 0), (ih, ih))))
        kids.append(text("Label", caption, rect((0, 0), (1, 1), (ih / 2 + 12, 0), (-ih - 36, 0)), text_size,
                         caption_colour, bold=True))
    elif icon_sprite:
        ih = min(w, h) * 0.6 if w and h else 48
        kids.append(icon("Icon", icon_sprite, at(0.5, 0.5, 0, 0, ih, ih)))
    elif caption:
        kids.append(text("Label", caption, full(), text_size, caption_colour, bold=True))
    kids.extend(children)
    comps = [r, body, btn, comp("ButtonClicked")] + list(extra)
    if back:
        comps.append(comp("ButtonShortcut", action="Pause"))
    return obj(name, comps, kids, active=active)


def canvas(name, children, sort_order=0, render_mode=0, navigation=True):
    c = comp("Canvas", sortOrder=sort_order, renderMode=render_mode, matchWidthOrHeight=1.0)
    if navigation:
        c["keyboardNavigation"] = True
    return obj(name, [c, full()], children)

"""The window as both programs create it: control boxes in twips (left, top, width, height), the
client widths the panel gives, and the lamp's two colours; and the one conversion of twips to pixels."""

SHAPE1 = (285, 240, 615, 495)
COMMAND1 = (105, 1080, 975, 375)
COMBO1 = (1560, 240, 1215, 315)
TEXT1 = (1560, 840, 2295, 285)
CHECK1 = (1560, 1200, 1335, 255)
CHECK2 = (3120, 1200, 615, 255)
LABEL3 = (120, 360, 855, 495)  # the lamp's click target, moved onto Shape1's box at start-up

CLIENT_HEIGHT_TWIPS = 1605
# Closed panel: the button and a margin either side. Open panel: up to the settings field's right edge.
COMPACT_CLIENT_TWIPS = 2 * COMMAND1[0] + COMMAND1[2]
EXPANDED_CLIENT_TWIPS = TEXT1[0] + TEXT1[2]

GREEN = (0, 255, 0)
RED = (255, 0, 0)

TWIPS_PER_INCH = 1440
DPI = 96  # both test displays run at 96 dots per inch: 15 twips a pixel


def px(twips, dpi=DPI):
    """Twips to the nearest pixel, halves rounded up, as both programs place their controls."""
    return (twips * dpi + TWIPS_PER_INCH // 2) // TWIPS_PER_INCH


def pixel_box(box, dpi=DPI):
    return tuple(px(v, dpi) for v in box)


def centre(box, dpi=DPI):
    """The centre of a control's box as the program lays it out in pixels, in client coordinates."""
    left, top, width, height = pixel_box(box, dpi)
    return left + width // 2, top + height // 2

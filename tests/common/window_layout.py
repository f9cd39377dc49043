"""The window as both programs create it: control boxes in twips (left, top, width, height), the
client widths the panel gives, and the lamp's two colours. Each suite turns twips into its pixels."""

SHAPE1 = (285, 240, 615, 495)
COMMAND1 = (105, 1080, 975, 375)
COMBO1 = (1560, 240, 1215, 315)
TEXT1 = (1560, 840, 2295, 285)
CHECK1 = (1560, 1200, 1335, 255)
CHECK2 = (3120, 1200, 615, 255)

CLIENT_HEIGHT_TWIPS = 1605
# Closed panel: the button and a margin either side. Open panel: up to the settings field's right edge.
COMPACT_CLIENT_TWIPS = 2 * COMMAND1[0] + COMMAND1[2]
EXPANDED_CLIENT_TWIPS = TEXT1[0] + TEXT1[2]

GREEN = (0, 255, 0)
RED = (255, 0, 0)

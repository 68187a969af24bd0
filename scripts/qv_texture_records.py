"""The editor data's texture record of an image the content scripts write (QVEditorData.lua,
"Textures"): size and average colour of its red, green and blue, as the content manager's own
decoding of the file gives them."""


def print_record(name, rows, size, height=None):
    """rows: the PNG rows of a size x size RGBA image (a filter byte, then the pixels), or of a
    size x height one when the height is given."""
    height = size if height is None else height
    total = [0.0, 0.0, 0.0]
    stride = 1 + size * 4
    for y in range(height):
        for x in range(size):
            base = y * stride + 1 + x * 4
            for c in range(3):
                total[c] += rows[base + c] / 255.0
    count = size * height
    print('        ["%s"] = { Initialized = true, Name = "%s", Path = "%s", DimensionsX = %d, DimensionsY = %d,'
          % (name, name, name, size, height))
    print("            AverageColorX = %.4f, AverageColorY = %.4f, AverageColorZ = %.4f },"
          % (total[0] / count, total[1] / count, total[2] / count))

"""The editor data's texture record of an image the content scripts write (QVEditorData.lua,
"Textures"): size and average colour of its red, green and blue, as the content manager's own
decoding of the file gives them."""


def print_record(name, rows, size):
    """rows: the PNG rows of a size x size RGBA image (a filter byte, then the pixels)."""
    total = [0.0, 0.0, 0.0]
    stride = 1 + size * 4
    for y in range(size):
        for x in range(size):
            base = y * stride + 1 + x * 4
            for c in range(3):
                total[c] += rows[base + c] / 255.0
    count = size * size
    print('        ["%s"] = { Initialized = true, Name = "%s", Path = "%s", DimensionsX = %d, DimensionsY = %d,'
          % (name, name, name, size, size))
    print("            AverageColorX = %.4f, AverageColorY = %.4f, AverageColorZ = %.4f },"
          % (total[0] / count, total[1] / count, total[2] / count))

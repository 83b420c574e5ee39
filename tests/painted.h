#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

// Whether the control, as it paints now, shows the colour anywhere: what the doctor sees of a
// tint, whichever part of the control the style fills with it.
inline bool showsColour(QWidget *control, const QColor &colour)
{
    const QImage image = control->grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

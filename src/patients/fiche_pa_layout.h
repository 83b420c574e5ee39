#pragma once

#include <QList>
#include <QSize>

#include <functional>

class DesignedWidths;
class QWidget;

// The patient window laid out at its designed size, whatever the size it is shown at.
namespace FichePaLayout {

// A page of the window, with a part that stands in for another of its parts when asked (the
// correspondent editor in place of a letter's text), or none.
struct Page
{
    QWidget *page = nullptr;
    QWidget *alternative = nullptr;
};

// The content is never narrower than at the designed width (nor than the widest page needs): a
// narrower window scrolls it, so each memo keeps its designed width and breaks its lines where
// it did. Every memo is measured at the designed size now, on each page and with each ALD
// layout, so that what a capture or a prescription reads of a page never shown is what that
// page shows. The widths returned belong to the content; the pages are left hidden.
DesignedWidths *keepDesignedWidths(QWidget *content, int designedWidth, int designedHeight, const QList<Page> &pages,
                                   const std::function<void(bool ald)> &showAldLayout);

// The designed size where the screen has room for it, else what the screen offers (less a
// title bar and frame), never below what the window needs.
void openToFitTheScreen(QWidget *window, QSize designedSize, int contentWidth);
// The window in the middle of its screen.
void centreOnScreen(QWidget *window);

} // namespace FichePaLayout

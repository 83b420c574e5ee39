/*
 * Keeps the patient window at its designed layout and sizes and places it on screen.
 * keepDesignedWidths shows each page in turn, and each page's alternative part, to find the widest
 * minimum width. It fixes the content at that width and attaches a DesignedWidths that watches
 * every memo. It then measures every page under both ALD layouts. openToFitTheScreen and
 * centreOnScreen size and move the window afterwards.
 */
#include "patients/fiche_pa_layout.h"

#include "widgets/dbmemo.h"
#include "widgets/designedwidths.h"

#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace FichePaLayout {

DesignedWidths *keepDesignedWidths(QWidget *content, int designedWidth, int designedHeight, const QList<Page> &pages,
                                   const std::function<void(bool ald)> &showAldLayout)
{
    const QList<QLayout *> layouts = content->findChildren<QLayout *>();
    // The layouts are invalidated first so that minimumSizeHint reflects the visibility just
    // changed.
    auto widthNeeded = [&] {
        for (QLayout *l : layouts)
            l->invalidate();
        return content->minimumSizeHint().width();
    };
    auto showOnly = [&pages](const QWidget *shown) {
        for (const Page &other : pages)
            other.page->setVisible(other.page == shown);
    };
    int width = designedWidth;
    for (const Page &page : pages) {
        showOnly(page.page);
        width = std::max(width, widthNeeded());
        if (QWidget *alternative = page.alternative) {
            // The alternative is measured while shown, then put back to its previous hidden state.
            const bool shown = !alternative->isHidden();
            alternative->setVisible(true);
            width = std::max(width, widthNeeded());
            alternative->setVisible(shown);
        }
    }
    content->setMinimumWidth(width);
    auto *widths = new DesignedWidths(content, width);
    for (DBMemo *memo : content->findChildren<DBMemo *>())
        widths->watch(memo);

    for (const bool ald : {false, true}) {
        showAldLayout(ald);
        for (const Page &page : pages) {
            showOnly(page.page);
            widthNeeded();
            // The height measured at is never below the designed height, even when a page needs
            // less.
            widths->measure(std::max(designedHeight, content->minimumSizeHint().height()));
        }
    }
    return widths;
}

void openToFitTheScreen(QWidget *window, QSize designedSize, int contentWidth)
{
    QSize size(std::max(designedSize.width(), contentWidth), designedSize.height());
    if (const QScreen *screen = window->screen())
        size = size.boundedTo(screen->availableGeometry().size() - QSize(16, 40));
    window->resize(size.expandedTo(window->minimumSizeHint()));
}

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = window->screen()) {
        QRect frame = window->frameGeometry();
        // Uses the frame geometry, so the title bar is counted when centring.
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace FichePaLayout

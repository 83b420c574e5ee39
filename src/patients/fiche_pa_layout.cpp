#include "patients/fiche_pa_layout.h"

#include "widgets/dbmemo.h"
#include "widgets/designedwidths.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace FichePaLayout {

DesignedWidths *keepDesignedWidths(QWidget *content, int designedWidth, int designedHeight, const QList<Page> &pages,
                                   const std::function<void(bool ald)> &showAldLayout)
{
    const QList<QLayout *> layouts = content->findChildren<QLayout *>();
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
            widths->measure(std::max(designedHeight, content->minimumSizeHint().height()));
        }
    }
    return widths;
}

} // namespace FichePaLayout

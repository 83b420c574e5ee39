/*
 * Adds one sunken, centred label per width to the status bar, parented to it, and returns them in
 * list order.
 */
#include "statuspanels.h"

#include <QLabel>
#include <QStatusBar>

QList<QLabel *> addStatusPanels(QStatusBar *bar, const QString &namePrefix, const QList<int> &minimumWidths)
{
    QList<QLabel *> panels;
    for (int width : minimumWidths) {
        auto *panel = new QLabel(bar);
        // Named by position: prefix "Panel" with two widths gives Panel0 and Panel1.
        panel->setObjectName(namePrefix + QString::number(panels.size()));
        panel->setMinimumWidth(width);
        panel->setAlignment(Qt::AlignCenter);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        bar->addWidget(panel);
        panels << panel;
    }
    return panels;
}

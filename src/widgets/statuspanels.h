#pragma once

#include <QList>
#include <QString>

class QLabel;
class QStatusBar;

// Sunken panels with centred text, side by side in a status bar and named prefix0, prefix1...
// Each is at least its width, wider when its text needs it.
QList<QLabel *> addStatusPanels(QStatusBar *bar, const QString &namePrefix, const QList<int> &minimumWidths);

#pragma once

#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>

// Puts a new pick list into a box, keeping the text it shows; no handler runs.
inline void replaceComboItems(QComboBox *box, const QStringList &items)
{
    const QString text = box->currentText();
    const QSignalBlocker blocker(box);
    box->clear();
    box->addItems(items);
    box->setCurrentText(text);
}

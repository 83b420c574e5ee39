#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QWidget;

// Remembers the width each watched control has while its window (or the panel that holds the
// controls) is at the width it was designed for, so that what is computed from that width (the
// lines of a capture) stays the same when the doctor resizes the window. Only widths count:
// the height never changes where a line breaks.
class DesignedWidths : public QObject
{
public:
    DesignedWidths(QWidget *window, int designedWidth);

    void watch(QWidget *control);
    // The control's width at the designed width. A shown control never laid out at that width
    // (its page first shown after a resize) is laid out at it for a moment and measured; a
    // hidden one gets its width scaled back to the designed width.
    int width(const QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    int m_designed;
    QHash<const QObject *, int> m_widths;
};

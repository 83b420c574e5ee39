#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Remembers the width each watched control has while its window is at the size it was designed
// for, so that what is computed from that width (the lines of a capture) stays the same when the
// doctor resizes the window.
class DesignedWidths : public QObject
{
public:
    DesignedWidths(QWidget *window, QSize designedSize);

    void watch(QWidget *control);
    // The control's width at the designed size. A control never laid out at that size (its page
    // first shown after a resize) gets its width scaled back to the designed width.
    int width(const QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    QSize m_designed;
    QHash<const QObject *, int> m_widths;
};

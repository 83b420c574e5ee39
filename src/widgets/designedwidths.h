#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// Remembers the width each watched control has while its window (or the panel that holds the
// controls) is at the width it was designed for, so that what is computed from that width (the
// lines of a capture) stays the same when the doctor resizes the window.
class DesignedWidths : public QObject
{
public:
    DesignedWidths(QWidget *window, int designedWidth);

    void watch(QWidget *control);
    // Lays the window out at its designed width and the given height without showing it, and
    // records the size of every watched control it shows as it stands: a control hidden so far
    // (a page never shown) is known all the same. Call it once for each arrangement of pages.
    void measure(int height);

    // The control's width at the designed width. A measured control has its measured size. A
    // shown control never laid out at that width (its page first shown after a resize) is laid
    // out at it for a moment and measured; a hidden one gets its width scaled back to the
    // designed width.
    int width(const QWidget *control) const;
    // The control's size as measured; unmeasured, its width as above and its present height.
    QSize size(const QWidget *control) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_window;
    int m_designed;
    QList<QPointer<QWidget>> m_watched;
    QHash<const QObject *, int> m_widths;
    QHash<const QObject *, QSize> m_measured;
};

#include "designedwidths.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {

// Lays out a hidden widget and everything it shows at once, parents first: a hidden widget gets
// no resize events to lay its children out by itself.
void layOutNow(QWidget *top)
{
    QList<QWidget *> widgets{top};
    widgets += top->findChildren<QWidget *>();
    for (QWidget *w : std::as_const(widgets)) {
        QLayout *layout = w->layout();
        if (!layout || (w != top && !w->isVisibleTo(top)))
            continue;
        layout->invalidate();
        layout->activate();
    }
}

} // namespace

DesignedWidths::DesignedWidths(QWidget *window, int designedWidth)
    : QObject(window), m_window(window), m_designed(designedWidth)
{
}

void DesignedWidths::watch(QWidget *control)
{
    control->installEventFilter(this);
    m_watched << control;
    connect(control, &QObject::destroyed, this, [this](QObject *gone) {
        m_widths.remove(gone);
        m_measured.remove(gone);
    });
    if (m_window && m_window->width() == m_designed && control->isVisible())
        m_widths.insert(control, control->width());
}

void DesignedWidths::measure(int height)
{
    if (!m_window)
        return;
    m_window->ensurePolished();
    const QSize was = m_window->size();
    m_window->resize(m_designed, height);
    layOutNow(m_window);
    for (const QPointer<QWidget> &control : std::as_const(m_watched))
        if (control && control->isVisibleTo(m_window))
            m_measured.insert(control, control->size());
    m_window->resize(was);
    layOutNow(m_window);
}

int DesignedWidths::width(const QWidget *control) const
{
    if (auto measured = m_measured.constFind(control); measured != m_measured.constEnd())
        return measured->width();
    auto recorded = m_widths.constFind(control);
    if (recorded != m_widths.constEnd())
        return *recorded;
    if (!m_window || m_window->width() <= 0)
        return control->width();
    if (m_window->isVisible() && control->isVisible()) {
        // Laid out at once, without painting: the resize records the width on its way.
        const QSize was = m_window->size();
        m_window->resize(m_designed, was.height());
        m_window->resize(was);
        recorded = m_widths.constFind(control);
        if (recorded != m_widths.constEnd())
            return *recorded;
    }
    return int(qint64(control->width()) * m_designed / m_window->width());
}

QSize DesignedWidths::size(const QWidget *control) const
{
    return m_measured.value(control, QSize(width(control), control->height()));
}

bool DesignedWidths::eventFilter(QObject *watched, QEvent *event)
{
    // A measured control keeps its measure: the window on screen may be shorter than designed.
    if (m_measured.contains(watched))
        return QObject::eventFilter(watched, event);
    // The last layout pass at the designed width wins: the first ones may still be settling.
    if (event->type() == QEvent::Resize && m_window && m_window->width() == m_designed)
        m_widths.insert(watched, static_cast<QWidget *>(watched)->width());
    // A control first shown while the window is at another width is measured once it is laid
    // out, so that its width is known even if it is read while the window is hidden.
    if (event->type() == QEvent::Show && !m_widths.contains(watched)) {
        QMetaObject::invokeMethod(
            this,
            [this, control = QPointer<QWidget>(static_cast<QWidget *>(watched))] {
                if (control && !m_widths.contains(control))
                    width(control);
            },
            Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}

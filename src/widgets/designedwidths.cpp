#include "designedwidths.h"

#include <QEvent>
#include <QWidget>

DesignedWidths::DesignedWidths(QWidget *window, int designedWidth)
    : QObject(window), m_window(window), m_designed(designedWidth)
{
}

void DesignedWidths::watch(QWidget *control)
{
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject *gone) { m_widths.remove(gone); });
    if (m_window && m_window->width() == m_designed && control->isVisible())
        m_widths.insert(control, control->width());
}

int DesignedWidths::width(const QWidget *control) const
{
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

bool DesignedWidths::eventFilter(QObject *watched, QEvent *event)
{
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

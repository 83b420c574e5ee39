#include "designedwidths.h"

#include <QEvent>
#include <QWidget>

DesignedWidths::DesignedWidths(QWidget *window, QSize designedSize)
    : QObject(window), m_window(window), m_designed(designedSize)
{
}

void DesignedWidths::watch(QWidget *control)
{
    control->installEventFilter(this);
    connect(control, &QObject::destroyed, this, [this](QObject *gone) { m_widths.remove(gone); });
}

int DesignedWidths::width(const QWidget *control) const
{
    const auto recorded = m_widths.constFind(control);
    if (recorded != m_widths.constEnd())
        return *recorded;
    if (!m_window || m_window->width() <= 0)
        return control->width();
    return int(qint64(control->width()) * m_designed.width() / m_window->width());
}

bool DesignedWidths::eventFilter(QObject *watched, QEvent *event)
{
    // The last layout pass at the designed size wins: the first ones may still be settling.
    if (event->type() == QEvent::Resize && m_window && m_window->size() == m_designed)
        m_widths.insert(watched, static_cast<QWidget *>(watched)->width());
    return QObject::eventFilter(watched, event);
}

#include "datasource.h"

#include "cursor.h"

DataSource::DataSource(Cursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor)
{
    connect(cursor, &Cursor::dataChanged, this, [this](const QString &field) {
        if (m_enabled)
            Q_EMIT dataChanged(field);
    });
    connect(cursor, &Cursor::stateChanged, this, [this] {
        if (m_enabled)
            Q_EMIT stateChanged();
    });
    connect(cursor, &Cursor::updatingRecord, this, [this] {
        if (m_enabled)
            Q_EMIT updateRecord();
    });
    connect(cursor, &Cursor::viewChanged, this, [this] {
        if (m_enabled)
            Q_EMIT viewChanged();
    });
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged(on);
    Q_EMIT stateChanged();
    Q_EMIT viewChanged();
    Q_EMIT dataChanged(QString());
}

bool DataSource::isActive() const
{
    return m_enabled && m_cursor && m_cursor->isOpen();
}

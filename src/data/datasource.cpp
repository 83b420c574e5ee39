/*
 * Sits between a cursor and its bound controls: it registers itself as one of the cursor's pending
 * writers and relays the cursor's notices only while enabled. Before a post, writePending hands
 * the call to each control's writer in turn. setEnabled re-sends every notice so that the controls
 * refill or clear.
 */
#include "datasource.h"

#include "cursor.h"

#include <algorithm>

DataSource::DataSource(Cursor *cursor, QObject *parent) : QObject(parent), m_cursor(cursor)
{
    if (cursor)
        cursor->addPendingWriter(this);
    connect(cursor, &Cursor::dataChanged, this, [this](const QString &field) {
        if (m_enabled)
            Q_EMIT dataChanged(field);
    });
    connect(cursor, &Cursor::stateChanged, this, [this] {
        if (m_enabled)
            Q_EMIT stateChanged();
    });
    connect(cursor, &Cursor::viewChanged, this, [this] {
        if (m_enabled)
            Q_EMIT viewChanged();
    });
}

DataSource::~DataSource()
{
    if (m_cursor)
        m_cursor->removePendingWriter(this);
}

void DataSource::addPendingWriter(Cursor::PendingWriter *writer)
{
    m_pendingWriters.push_back(writer);
}

void DataSource::removePendingWriter(Cursor::PendingWriter *writer)
{
    std::erase(m_pendingWriters, writer);
}

void DataSource::writePending()
{
    if (!m_enabled)
        return;
    // Loops over a copy because a writer may remove itself or another during its call; the find
    // then skips any writer removed meanwhile.
    const std::vector<Cursor::PendingWriter *> writers = m_pendingWriters;
    for (Cursor::PendingWriter *writer : writers)
        if (std::find(m_pendingWriters.begin(), m_pendingWriters.end(), writer) != m_pendingWriters.end())
            writer->writePending();
}

void DataSource::setEnabled(bool on)
{
    if (m_enabled == on)
        return;
    m_enabled = on;
    Q_EMIT enabledChanged(on);
    Q_EMIT stateChanged();
    Q_EMIT viewChanged();
    // An empty field name tells the controls that the whole record changed.
    Q_EMIT dataChanged(QString());
}

bool DataSource::isActive() const
{
    return m_enabled && m_cursor && m_cursor->isOpen();
}

#pragma once

#include <QPlainTextEdit>

class DataSource;
class FieldLink;

// A multi-line edit bound to a field of the current record. Tab moves to the next control.
class DBMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    DBMemo(DataSource *source, const QString &field, QWidget *parent = nullptr);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setDataField(const QString &field);
    QString dataField() const;
    FieldLink *link() const { return m_link; }

protected:
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    FieldLink *m_link;
    bool m_showing = false;
};

#pragma once

#include "fieldbound.h"

#include <QPlainTextEdit>

// A multi-line edit bound to a field of the current record. Tab moves to the next control.
class DBMemo : public QPlainTextEdit, public FieldBound
{
    Q_OBJECT
public:
    explicit DBMemo(QWidget *parent = nullptr);
    DBMemo(DataSource *source, const QString &field, QWidget *parent = nullptr);

    // The writing tint, behind the text.
    void setTinted(bool on);
    bool isTinted() const { return m_tinted; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    bool m_showing = false;
    bool m_placeCaret = false; // a text came while out of sight
    bool m_tinted = false;
};

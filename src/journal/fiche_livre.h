#pragma once

#include <QMainWindow>

class Program;
class Cursor;
class DataSource;

// The receipts journal.
class TFicheLivre : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFicheLivre(Program &program);

    // The act codes offered by the journal's act list.
    void setActCodes(const QStringList &codes);

private:
    Program &m_program;
    Cursor *TableLivre = nullptr;
    DataSource *DataSourceLivre = nullptr;
};

#pragma once

#include <QMainWindow>

class DataModule;
class Program;
class Cursor;
class DataSource;

// The receipts journal.
class TFicheLivre : public QMainWindow
{
    Q_OBJECT
public:
    TFicheLivre(Program &program, DataModule &dataModule);

    // The act codes offered by the journal's act list.
    void setActCodes(const QStringList &codes);

private:
    Program &m_program;
    DataModule &m_data;
    Cursor *TableLivre = nullptr;
    DataSource *DataSourceLivre = nullptr;
};

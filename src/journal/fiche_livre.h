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

    Cursor *TableLivre = nullptr;
    DataSource *DataSourceLivre = nullptr;

private:
    Program &m_program;
};

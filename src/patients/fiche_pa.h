#pragma once

#include <QMainWindow>

class Program;
class Cursor;
class DataSource;

// The patient window: one patient at a time, with the patient list and the pages of the file.
class TFichePa : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFichePa(Program &program);
    ~TFichePa() override;

    Cursor *TablePa = nullptr;
    Cursor *TableCon = nullptr;
    Cursor *TableCour = nullptr;
    Cursor *TableLabo = nullptr;
    Cursor *TableCorresp = nullptr;
    DataSource *DataSourcePa = nullptr;
    DataSource *DataSourceCon = nullptr;
    DataSource *DataSourceCour = nullptr;
    DataSource *DataSourceLabo = nullptr;
    DataSource *DataSourceCorresp = nullptr;

    void FormActivate();

private:
    Program &m_program;
};

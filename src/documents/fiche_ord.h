#pragma once

#include <QMainWindow>

class Program;

// The prescription editor.
class TFicheOrd : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFicheOrd(Program &program);

private:
    Program &m_program;
};

#pragma once

#include <QMainWindow>

class Program;

// The notepad that receives captures and printouts.
class TFicheClip : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFicheClip(Program &program);

private:
    Program &m_program;
};

#pragma once

#include <QDialog>

class Program;

// The act entry dialog, shown modally.
class TFicheActe : public QDialog
{
    Q_OBJECT
public:
    explicit TFicheActe(Program &program);

private:
    Program &m_program;
};

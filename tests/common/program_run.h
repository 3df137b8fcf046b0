#pragma once
// One run of a program of ours as a script runs it: its exit code and what it
// printed. A program that does not end in time counts as failed (exit -1).
#include <QString>
#include <QStringList>

namespace q31::test {

struct ProgramRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

}  // namespace q31::test

/*
 * Starts the program, waits up to the timeout, and only on a finish fills in the exit code and
 * UTF-8 decoded output; a timed-out run keeps exit -1 and empty text.
 */
#include "tests/common/program_run.h"

#include <QProcess>

namespace q31::test {

ProgramRun RunProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    ProgramRun run;
    if (!process.waitForFinished(timeoutMs))
        return run;
    run.exitCode = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

}  // namespace q31::test

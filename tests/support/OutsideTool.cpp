#include "OutsideTool.h"

#include <QProcess>

namespace orvella::test {

OutsideToolRun runOutsideTool(const QString &program, const QStringList &arguments,
                              const QString &workingFolder)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    if (!workingFolder.isEmpty())
        process.setWorkingDirectory(workingFolder);
    process.start(program, arguments);
    OutsideToolRun run;
    if (!process.waitForStarted(10000) || !process.waitForFinished(60000)) {
        run.output = QStringLiteral("could not run ") + program;
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

} // namespace orvella::test

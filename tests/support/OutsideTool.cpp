#include "OutsideTool.h"

#include <QProcess>
#include <QRegularExpression>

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

QMap<QString, QString> zipEntryMethods(const QString &zipPath)
{
    // zipinfo -s: permissions, version, system, size, type, method, date, time, name.
    static const QRegularExpression line(
        QStringLiteral("^\\S+\\s+\\S+\\s+\\S+\\s+\\d+\\s+\\S+\\s+(\\S+)\\s+\\d+-\\w+-\\d+\\s+\\d+:\\d+\\s(.+)$"),
        QRegularExpression::MultilineOption);
    const OutsideToolRun listed = runOutsideTool(QStringLiteral("zipinfo"), {QStringLiteral("-s"), zipPath});
    QMap<QString, QString> methods;
    if (listed.exitCode != 0)
        return methods;
    for (const QRegularExpressionMatch &entry : line.globalMatch(listed.output))
        methods.insert(entry.captured(2), entry.captured(1));
    return methods;
}

} // namespace orvella::test

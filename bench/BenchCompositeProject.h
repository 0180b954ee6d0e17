#pragma once

// The composite benchmarks' project: a project folder with its "Templates" below the run's
// temporary home (bench::startInTemporaryHome), made the current project while it lives. After the
// application is made.

#include "base/AppState.h"
#include "project/ImageProject.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>

namespace orvella::bench {

class BenchCompositeProject
{
public:
    explicit BenchCompositeProject(const QTemporaryDir &home)
        : BenchCompositeProject(home.path())
    {}
    // The project of the run whose home this is, in another process of that run.
    explicit BenchCompositeProject(const QString &home)
        : m_project(makeFolder(home))
    {
        AppState::setProject(&m_project);
    }
    ~BenchCompositeProject() { AppState::setProject(nullptr); }
    BenchCompositeProject(const BenchCompositeProject &) = delete;
    BenchCompositeProject &operator=(const BenchCompositeProject &) = delete;

    ImageProject &project() { return m_project; }

private:
    static QString makeFolder(const QString &home)
    {
        const QString folder = QDir(home).filePath(QStringLiteral("Orvella/Projects/bench"));
        QDir().mkpath(folder + QStringLiteral("/Templates"));
        return folder;
    }

    ImageProject m_project;
};

} // namespace orvella::bench

/*
 * Keeps a template's name, aspect ratio, image count and lab id in step with its description.txt,
 * and answers whether the template fits a given ratio or count. The constructor reads the file
 * once; later setter changes reach the disk only through writeDescription. The comparison of two
 * records reuses the same matching tests as the filters.
 */
#include "templates/DigitalTemplateThumb.h"

#include "base/Console.h"
#include "base/DoubleFormat.h"
#include "base/FileUtils.h"
#include "base/NumberText.h"

#include <QDir>
#include <QFileInfo>

namespace orvella {

DigitalTemplateThumb::DigitalTemplateThumb(const QString &templateFolder)
    : m_templateFolder(templateFolder)
{
    readDescription();
}

void DigitalTemplateThumb::readDescription()
{
    const IoResult<QString> text = FileUtils::readFileToString(getDescriptionFile());
    if (!text) {
        Console::errorLog(text.errorMessage());
        return;
    }
    const QStringList lines = text.value().split(QLatin1Char('\n'));
    // A file without any line gives no name; split always answers one part.
    if (text.value().isEmpty()) {
        m_name = QString();
        return;
    }
    m_name = lines.at(0);
    // The first number that does not parse ends the reading: after the lines "Album", "abc", "4"
    // the name is new, but ratio, count and lab id keep their earlier values. An empty line is
    // merely skipped.
    const auto fail = [this](const QString &line) {
        Console::errorLog(getDescriptionFile() + QStringLiteral(": ") + NumberText::forInputString(line));
    };
    if (lines.size() > 1 && !lines.at(1).isEmpty()) {
        const std::optional<double> ratio = NumberText::toDouble(lines.at(1));
        if (!ratio)
            return fail(lines.at(1));
        m_aspectRatio = *ratio;
    }
    if (lines.size() > 2 && !lines.at(2).isEmpty()) {
        const std::optional<int> images = NumberText::toInt(lines.at(2), NumberText::Whole::DigitsOnly);
        if (!images)
            return fail(lines.at(2));
        m_numImages = *images;
    }
    if (lines.size() > 3 && !lines.at(3).isEmpty())
        m_labId = lines.at(3);
}

IoStatus DigitalTemplateThumb::writeDescription() const
{
    // The order must stay that of readDescription, which goes by line position. The closing line
    // feed gives a fifth, empty part on reading, which is ignored.
    const QString text = m_name + QLatin1Char('\n') + DoubleFormat::toText(m_aspectRatio) + QLatin1Char('\n')
                         + QString::number(m_numImages) + QLatin1Char('\n') + m_labId + QLatin1Char('\n');
    return FileUtils::writeFile(getDescriptionFile(), text.toUtf8());
}

QString DigitalTemplateThumb::getFolderName() const
{
    return m_templateFolder.isEmpty() ? QStringLiteral("") : QFileInfo(m_templateFolder).fileName();
}

QString DigitalTemplateThumb::getXmlFile() const
{
    return QDir(m_templateFolder).filePath(QStringLiteral("template.xml"));
}

QString DigitalTemplateThumb::getThumbFile() const
{
    return QDir(m_templateFolder).filePath(QStringLiteral("thumb.jpg"));
}

QString DigitalTemplateThumb::getDescriptionFile() const
{
    return QDir(m_templateFolder).filePath(QStringLiteral("description.txt"));
}

bool DigitalTemplateThumb::matchesAspectRatio(double ratio) const
{
    // The zero test comes first, so the division never sees 0. A ratio of 0.5 matches a template
    // of 2.0, since 1.0 / 0.5 is 2.0.
    return ratio == 0.0 || ratio == m_aspectRatio || 1.0 / ratio == m_aspectRatio;
}

bool DigitalTemplateThumb::matchesNumberOfImages(int images) const
{
    return images == 0 || images == m_numImages;
}

bool DigitalTemplateThumb::equals(const DigitalTemplateThumb &other) const
{
    if (&other == this)
        return true;
    // Reciprocal ratios count as equal here, and a 0 in this record matches any value in the
    // other.
    return other.m_labId == m_labId && other.matchesAspectRatio(m_aspectRatio)
           && other.matchesNumberOfImages(m_numImages) && other.m_templateFolder == m_templateFolder;
}

} // namespace orvella

// q31ctl audio-bands, as a script runs it on recorded spectrum frames.
#include "tests/common/program_run.h"
#include "tests/common/sanitizer_limits.h"
#include "tests/common/temp_folder.h"

#include <QFile>
#include <QtEndian>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs the q31ctl program with the given arguments; the tests below read its exit code, standard
// output and standard error from the result.
q31::test::ProgramRun Ctl(const QStringList& arguments)
{
    return q31::test::RunProgram(QStringLiteral(Q31CTL_PROGRAM), arguments);
}

// Writes each value as a 4-byte little-endian signed integer into a file named name in the folder
// and returns its path, so 500 values make 2000 bytes. A failed open counts as a test failure, but
// the path is still returned.
QString FrameFile(const q31::test::TempFolder& folder, const QString& name, const std::vector<qint32>& values)
{
    const QString path = QString::fromStdString(folder.Path()) + QLatin1Char('/') + name;
    QByteArray bytes(int(values.size()) * 4, '\0');
    for (std::size_t i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values[i], bytes.data() + 4 * i);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

}  // namespace

// Frames a, b, c, a give exactly one line: the band values follow the third frame (c), and the
// fourth frame prints nothing. Each step here is truncated integer division, so (375 + 800) / 4 =
// 1175 / 4 = 293.
TEST(AudioBandsCommand, PrintsTheBandsAfterEveryThirdFrame)
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
    const q31::test::TempFolder folder;
    std::vector<qint32> loud(500, 400);
    loud[0] = -5;  // counts as 0
    const QString a = FrameFile(folder, "a.bin", loud);
    // Short: the values it lacks are 0.
    const QString b = FrameFile(folder, "b.bin", {400, 400});
    std::vector<qint32> longer(700, 400);
    // c.bin is longer than a.bin; the run must still succeed, and the line still has 25 bands.
    const QString c = FrameFile(folder, "c.bin", longer);
    const q31::test::ProgramRun run = Ctl({"audio-bands", a, b, c, a});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 1);
    const QStringList bands = lines[0].split(QLatin1Char(' '));
    ASSERT_EQ(bands.size(), 25);
    // Band 0 (values 0-3): changes 0, 400, 400, 400 give 300; then 400, 0, 400,
    // 400 give (300 + 1200) / 4 = 375; then 0, 0, 400, 400 give (375 + 800) / 4 = 293.
    EXPECT_EQ(bands[0], QStringLiteral("293"));
    // Band 1 went 400 -> 0 -> 400: 400, (400 + 1600) / 4 = 500, (500 + 1600) / 4 = 525.
    EXPECT_EQ(bands[1], QStringLiteral("525"));
}

// An unreadable file exits with 1, prints nothing on standard output, and gives one error line
// that names the path.
TEST(AudioBandsCommand, AFileThatCannotBeReadFailsInOneLine)
{
    Q31_SKIP_WHEN_CHILDREN_CONFUSE_THE_THREAD_CHECKER();
    const q31::test::ProgramRun missing = Ctl({"audio-bands", "/nonexistent/frame.bin"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.out, QString());
    EXPECT_EQ(missing.err.count(QLatin1Char('\n')), 1);
    EXPECT_TRUE(missing.err.contains("/nonexistent/frame.bin"));
    // With no frame files at all the exit code is 2, which is kept apart from 1 for a file that
    // cannot be read.
    EXPECT_EQ(Ctl({"audio-bands"}).exitCode, 2);
}

// Whole-file reading takes only regular files up to a size; writing keeps links and devices and
// never leaves a half-written file behind.
#include "io/file_access.h"

#include "../scratch_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

using namespace dravone;

using FileAccess = ScratchDir;

TEST_F(FileAccess, ReadingRefusesAtOnceWhatIsNoRegularFileOrTooLarge)
{
    const QString fifo = dir_.filePath("pipe");
    // A FIFO without a writer blocks an ordinary open for reading, so a reader that opened the
    // path before looking at its type would hang here.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // At 101 bytes this is one past the limit of 100 in the table and exactly at the limit of the
    // last read below, which must succeed.
    const QString big = write("big", QByteArray(101, 'x'));
    struct Case {
        const char* name;
        QString path;
        qint64 limit;
        QString reason;
    };
    // The NUL case has a limit of 1000, so size cannot be the reason. Cut at the NUL, its path
    // would name the existing big file, which a C-string call would open.
    const Case cases[] = {
        {"a FIFO", fifo, 100, "is a FIFO, not a regular file"},
        {"a device", "/dev/zero", 100, "is a device, not a regular file"},
        {"a directory", dir_.path(), 100, "is a directory"},
        {"a file past the limit", big, 100, "file too large: 101 bytes, at most 100"},
        {"a NUL in the path", big + QChar(0) + "x", 1000, "the path holds a NUL character"},
        {"a missing file", dir_.filePath("missing"), 100, "No such file or directory"},
    };
    for (const Case& c : cases) {
        const FileRead read = readWholeFile(c.path, c.limit);
        EXPECT_FALSE(read.bytes) << c.name;
        EXPECT_EQ(read.reason, c.reason) << c.name;
    }
    EXPECT_EQ(readWholeFile(big, 101).bytes, QByteArray(101, 'x'));
}

TEST_F(FileAccess, WritingReplacesAFileWholeAndKeepsItsPermissions)
{
    const QString path = write("a.mol", "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // The result holds the reason for a failure, so false here means that the write succeeded.
    EXPECT_FALSE(writeWholeFile(path, "new content"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "new content");
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // Hidden entries are listed too, so a leftover with a leading dot would also count.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 1); // no temporary left
}

TEST_F(FileAccess, LinksAreFollowedAndKept)
{
    const QString target = write("target.mol", "old");
    const QString hard = dir_.filePath("hard.mol");
    // Both names share one inode. A writer that renamed a new file over the target would leave the
    // old content under this name.
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(hard).constData()), 0);
    const QString soft = dir_.filePath("soft.mol");
    // A relative link text resolves from the link's own directory: chain leads to soft, soft to
    // target, and loop to itself.
    ASSERT_TRUE(QFile::link("target.mol", soft));
    const QString chain = dir_.filePath("chain.mol");
    ASSERT_TRUE(QFile::link("soft.mol", chain));
    const QString loop = dir_.filePath("loop.mol");
    ASSERT_TRUE(QFile::link("loop.mol", loop));

    EXPECT_FALSE(writeWholeFile(chain, "through two links"));
    EXPECT_TRUE(QFileInfo(chain).isSymLink());
    EXPECT_TRUE(QFileInfo(soft).isSymLink());
    QFile file(hard);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "through two links"); // the hard link shares the new content
    EXPECT_EQ(writeWholeFile(loop, "x"), QString("Too many levels of symbolic links"));
    EXPECT_EQ(writeWholeFile(dir_.path(), "x"), QString("is a directory"));
}

#include "SoundPlayer.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSoundEffect>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QtMath>
#include <gtest/gtest.h>

namespace
{

// A short 16-bit mono PCM tone with the plain 44-byte RIFF header.
QByteArray waveFile(int sampleRate = 8000, int sampleCount = 800)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(sampleCount) * 2;
    out.writeRawData("RIFF", 4);
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(sampleRate) << quint32(sampleRate * 2)
        << quint16(2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (int i = 0; i < sampleCount; ++i)
        out << qint16(8000 * qSin(2 * M_PI * 440 * i / sampleRate));
    return bytes;
}

class SoundPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The effects are made and load their files as on a machine with sound; without an
        // output they fail to reach one.
        platform::SoundPlayer::setOutputPresentOverride(true);
        ASSERT_TRUE(dir.isValid());
        tone = write("tone.wav", waveFile());
        otherTone = write("other.wav", waveFile(11025, 2205));
        notSound = write("notes.wav", "this is no wave file");
    }
    void TearDown() override
    {
        platform::setSoundObserver({});
        platform::SoundPlayer::setOutputPresentOverride(std::nullopt);
    }

    QString write(const QString &name, const QByteArray &content)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        return file.fileName();
    }

    QTemporaryDir dir;
    QString tone, otherTone, notSound;
};

TEST_F(SoundPlayerTest, ObserverHearsOnlyPathsThatNameAFile)
{
    QStringList heard;
    platform::setSoundObserver([&](const QString &path) { heard << path; });

    const QString relative = QDir::current().relativeFilePath(tone);
    const struct {
        QString path;
        bool heard;
    } cases[] = {
        {tone, true},
        {relative, true}, // passed on as given, not made absolute
        {notSound, true}, // whether it decodes is the player's business
        {dir.filePath("missing.wav"), false},
        {QString(), false},
        {dir.path(), false}, // a folder
    };
    for (const auto &c : cases) {
        heard.clear();
        platform::playSound(c.path);
        EXPECT_EQ(heard, c.heard ? QStringList{c.path} : QStringList{}) << c.path.toStdString();
    }
}

TEST_F(SoundPlayerTest, ObserverTakesThePlaceOfTheRealPlayer)
{
    const auto playingSources = [] {
        QList<QUrl> sources;
        for (const QSoundEffect *effect : qApp->findChildren<QSoundEffect *>())
            sources << effect->source();
        return sources;
    };
    const QList<QUrl> before = playingSources();
    platform::setSoundObserver([](const QString &) {});
    platform::playSound(tone);
    EXPECT_EQ(playingSources(), before);
}

TEST_F(SoundPlayerTest, NewSoundCutsOffTheOnePlaying)
{
    platform::SoundPlayer player;
    player.play(tone);
    player.play(otherTone);

    EXPECT_EQ(player.currentFile(), otherTone);
    const auto effects = player.findChildren<QSoundEffect *>();
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects.front()->source(), QUrl::fromLocalFile(otherTone));
    // Loaded before the program ends, so no loader thread is still at work at exit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return effects.front()->status() == QSoundEffect::Ready; }, 5000));
}

// The test machines have no sound card: the real effect must load the file and then fail to
// reach a device without a crash or a box.
TEST_F(SoundPlayerTest, PlaysAGeneratedWaveWithoutAnAudioDevice)
{
    platform::SoundPlayer player;
    player.play(tone);
    const auto effect = player.findChild<QSoundEffect *>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return effect->status() == QSoundEffect::Ready; }, 5000));
    QTest::qWait(200); // let the short sound run out (or fail to start) on its own
    player.stop();
    EXPECT_TRUE(player.currentFile().isEmpty());
    EXPECT_TRUE(player.findChildren<QSoundEffect *>().isEmpty());
}

TEST_F(SoundPlayerTest, MissingFileLeavesTheCurrentSoundPlaying)
{
    platform::SoundPlayer player;
    player.play(tone);
    for (const QString &path : {dir.filePath("missing.wav"), QString(), dir.path()})
        player.play(path);
    EXPECT_EQ(player.currentFile(), tone);
    EXPECT_EQ(player.findChildren<QSoundEffect *>().size(), 1);
}

TEST_F(SoundPlayerTest, UndecodableFileEndsInSilence)
{
    platform::SoundPlayer player;
    player.play(notSound);
    const auto effect = player.findChild<QSoundEffect *>();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return effect->status() == QSoundEffect::Error; }, 5000));
    EXPECT_FALSE(effect->isPlaying());
}

TEST_F(SoundPlayerTest, PlayerGoesAwayWhileTheFileStillLoads)
{
    auto player = std::make_unique<platform::SoundPlayer>();
    player->play(tone);
    player.reset();
    QTest::qWait(100); // the loader thread must not call back into the gone effect
}

// The application-wide player lives until the QApplication goes; playing through it must also
// survive the end of the process.
TEST_F(SoundPlayerTest, ApplicationPlayerPlaysWithoutObserver)
{
    platform::playSound(tone);
    platform::playSound(otherTone);
    const auto effects = qApp->findChildren<QSoundEffect *>();
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects.front()->source(), QUrl::fromLocalFile(otherTone));
    // Loaded before the program ends, so no loader thread is still at work at exit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return effects.front()->status() == QSoundEffect::Ready; }, 5000));
}

} // namespace

TEST_F(SoundPlayerTest, AMachineWithoutSoundOutputIsToldOncePerRun)
{
    static QStringList warnings;
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
        if (m.contains(QStringLiteral("audio device"), Qt::CaseInsensitive))
            warnings << m;
    });
    platform::SoundPlayer::setOutputPresentOverride(false);
    {
        platform::SoundPlayer player;
        for (int i = 0; i < 3; ++i) {
            player.play(i % 2 ? tone : otherTone);
            QTest::qWait(20);
        }
        EXPECT_EQ(player.currentFile(), otherTone);
        EXPECT_TRUE(player.findChildren<QSoundEffect *>().isEmpty());
    }
    qInstallMessageHandler(previous);
    EXPECT_EQ(warnings.size(), 1) << warnings.join(u'|').toStdString();
}

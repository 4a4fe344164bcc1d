#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QSoundEffect;

namespace platform
{

// Plays .wav files without waiting for them; one sound at a time.
class SoundPlayer : public QObject
{
    Q_OBJECT
public:
    explicit SoundPlayer(QObject *parent = nullptr);
    ~SoundPlayer() override;

    // Cuts off the sound still playing and starts this one. A path that names no file changes
    // nothing; a file that cannot be decoded, or a machine without audio output, stays silent.
    void play(const QString &path);
    void stop();

    // The path last started and not stopped since, as it was passed to play(); empty when none.
    QString currentFile() const { return m_currentFile; }

    // Whether the machine has a sound output; tests may say either.
    static bool outputPresent();
    static void setOutputPresentOverride(std::optional<bool> present);

private:
    QPointer<QSoundEffect> m_effect;
    QString m_currentFile;
};

// The program's sound output: the application-wide player, created on first use.
void playSound(const QString &path);

// While an observer is set, playSound hands it the path of each file it would play (a path that
// names no file is not passed on) and plays nothing. An empty function restores real playback.
using SoundObserver = std::function<void(const QString &path)>;
void setSoundObserver(SoundObserver observer);

} // namespace platform

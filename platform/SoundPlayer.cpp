#include "SoundPlayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

namespace platform
{

SoundPlayer::SoundPlayer(QObject *parent) : QObject(parent) {}

SoundPlayer::~SoundPlayer()
{
    stop();
}

void SoundPlayer::play(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return;
    stop();
    m_currentFile = path;
    // A fresh effect per sound, so the old one is cut off whatever state it was in.
    // QSoundEffect decodes the wave itself, so no media framework plug-in is needed.
    // Without an output there is nothing to play, and Qt would say so at every sound: once a
    // run is enough.
    if (!outputPresent()) {
        static bool told = false;
        if (!told)
            qWarning("No audio device detected: sounds stay silent");
        told = true;
        return;
    }
    m_effect = new QSoundEffect(this);
    m_effect->setSource(QUrl::fromLocalFile(file.absoluteFilePath()));
    m_effect->play();
}

namespace
{
std::optional<bool> &outputPresentOverride()
{
    static std::optional<bool> present;
    return present;
}
} // namespace

bool SoundPlayer::outputPresent()
{
    if (outputPresentOverride())
        return *outputPresentOverride();
    return !QMediaDevices::audioOutputs().isEmpty();
}

void SoundPlayer::setOutputPresentOverride(std::optional<bool> present) { outputPresentOverride() = present; }

void SoundPlayer::stop()
{
    if (m_effect) {
        m_effect->stop();
        delete m_effect.data();
    }
    m_currentFile.clear();
}

namespace
{

SoundObserver &soundObserver()
{
    static SoundObserver observer;
    return observer;
}

SoundPlayer *applicationPlayer()
{
    static QPointer<SoundPlayer> player;
    if (!player && QCoreApplication::instance())
        player = new SoundPlayer(QCoreApplication::instance());
    return player;
}

} // namespace

void playSound(const QString &path)
{
    if (soundObserver()) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            soundObserver()(path);
        return;
    }
    if (SoundPlayer *player = applicationPlayer())
        player->play(path);
}

void setSoundObserver(SoundObserver observer)
{
    soundObserver() = std::move(observer);
}

} // namespace platform

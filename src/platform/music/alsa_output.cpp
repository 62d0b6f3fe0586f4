#include "platform/music/alsa_output.h"

#include <alsa/asoundlib.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <system_error>

#include "platform/music/square_wave.h"

namespace trov {
namespace {

// Short enough that a section queued when the one before runs low follows
// it without a gap, long enough not to underrun on a busy machine.
constexpr unsigned kLatencyMicroseconds = 100000;
// How long a dry queue waits for more notes while the device still plays
// what it holds, before it lets the device play out and rest.
constexpr auto kDryWait = std::chrono::milliseconds(100);
// The longest a write waits for room before it looks whether to stop.
constexpr int kWaitMilliseconds = 100;

// ALSA reports through this; nothing may reach the terminal.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

snd_pcm_t* OpenDevice(const std::string& device) {
  snd_lib_error_set_handler(Quiet);
  snd_pcm_t* pcm = nullptr;
  // Never blocking, so that neither a busy device nor a stalled sound server
  // can hold the thread when the program ends.
  if (snd_pcm_open(&pcm, device.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    return nullptr;
  }
  if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                         kSoundSampleRate, 1, kLatencyMicroseconds) < 0) {
    snd_pcm_close(pcm);
    return nullptr;
  }
  return pcm;
}

// False when the device cannot go on.
bool WriteAll(snd_pcm_t* pcm, const std::int16_t* samples, std::size_t count,
              const std::atomic<bool>& stopping) {
  while (count > 0 && !stopping) {
    snd_pcm_sframes_t done = snd_pcm_writei(pcm, samples, count);
    if (done == -EAGAIN) {
      snd_pcm_wait(pcm, kWaitMilliseconds);
      continue;
    }
    if (done < 0) {
      // An underrun after the queue ran dry, or a suspended device.
      if (snd_pcm_recover(pcm, static_cast<int>(done), 1) < 0) return false;
      continue;
    }
    samples += done;
    count -= static_cast<std::size_t>(done);
  }
  return true;
}

}  // namespace

AlsaOutput::AlsaOutput(std::string device) : device_(std::move(device)) {
  // Signals belong to the program's own thread, whose waits they cut short.
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    thread_ = std::thread([this] { Run(); });
  } catch (const std::system_error&) {
    silent_ = true;  // no thread, no sound
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

AlsaOutput::~AlsaOutput() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void AlsaOutput::Play(std::span<const Note> notes) {
  {
    std::lock_guard lock(mutex_);
    if (silent_) return;
    incoming_.insert(incoming_.end(), notes.begin(), notes.end());
  }
  wake_.notify_all();
}

void AlsaOutput::Run() {
  snd_pcm_t* pcm = OpenDevice(device_);
  if (!pcm) {
    std::lock_guard lock(mutex_);
    silent_ = true;
    incoming_.clear();
    snd_config_update_free_global();
    return;
  }
  snd_pcm_uframes_t buffer_frames = 0, period_frames = 0;
  if (snd_pcm_get_params(pcm, &buffer_frames, &period_frames) < 0 || period_frames == 0) {
    period_frames = kSoundSampleRate / 50;
  }
  std::vector<std::int16_t> period(period_frames);
  SquareWave wave;
  auto has_work = [this] { return stopping_ || !incoming_.empty(); };
  bool healthy = true;
  while (healthy) {
    {
      std::unique_lock lock(mutex_);
      if (!wave.HasSamples() && !has_work() && !wake_.wait_for(lock, kDryWait, has_work)) {
        // Nothing more in time. The device starts only once its buffer is
        // full, so a last short piece is started by hand; it plays out and
        // the device underruns, which the next write recovers from.
        if (snd_pcm_state(pcm) == SND_PCM_STATE_PREPARED) snd_pcm_start(pcm);
        wake_.wait(lock, has_work);
      }
      if (stopping_) break;
      for (const Note& note : incoming_) wave.Add(note);
      incoming_.clear();
    }
    std::size_t count = wave.Render(period.data(), period.size());
    healthy = WriteAll(pcm, period.data(), count, stopping_);
  }
  snd_pcm_drop(pcm);
  snd_pcm_close(pcm);
  snd_config_update_free_global();
  std::lock_guard lock(mutex_);
  silent_ = true;
  incoming_.clear();
}

}  // namespace trov

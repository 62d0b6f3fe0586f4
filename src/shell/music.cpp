/*
 * Plays a tune of 26 sections in the background, one section at a time. The first MusicStep call
 * plays a section and installs MusicStep itself as the routine for a low queue; later calls add
 * the next section until the count passes 26 and the trigger is switched off. MusicCount and
 * MusicStepNo in the shared state carry the position between calls.
 */
#include "shell/music.h"

#include <string>

namespace trov {
namespace {

constexpr std::string_view kSection1 = "t255msO2L8DDL4DL8DDL4DL8DDL4GAB";
constexpr std::string_view kSection2 = "O2 L8DDL4DL8DDL4GL8GBL4AF+D";
constexpr std::string_view kSection4 = "o2l8gbo3d2p8l8co2bal4gbg";
constexpr std::string_view kSection9 = "o2l16dd+ef+l2gl4bp8l8agf+ged";
constexpr std::string_view kSection10 = "o2l8ef+gco1bo2l16def+go1l8bal16bo2cc+d";

constexpr int kQueueLowLimit = 5;

}  // namespace

const std::array<std::string_view, 26> kTuneSections = {
    kSection1,
    kSection2,
    kSection1,
    kSection4,
    kSection1,
    kSection2,
    kSection1,
    kSection4,
    kSection9,
    kSection10,
    "O1L4AGA",
    kSection9,
    kSection10,
    "O2L16 DD-DEF+DEF+L8GL16GGL8G",
    "P8 l8o2bo1bo2f+o1f+o2go1go2ao1a",
    "l8o2bo1bo2f+o1f+o2go1go2ao1a",
    "o2l2b-p8l16b-ge-o1b-o2e-g",
    "o2l2bp8l16bcdo1bo2dg",
    "o2l2bp8l16bg+eo1bo2eg+",
    "o3l2c+p8l16c+o2a+f+c+f+a+",
    "o3l8dd-co2bagf+e",
    "o2l16dd-dedd-dedd-def+def+",
    "o2l4gp8l16ggl32ggggggggl16gggg",
    "l8gdgbgdgb",
    "l4gp8l16ggl32gggggggggggggggg",
    "l1go1MLl1gL1G",
};

void MusicStep(Context& cx) {
  if (cx.state.MusicStepNo == 0) {
    BMusic(cx, cx.state.MusicStepNo);
    cx.machine.speaker.ArmTrigger(kQueueLowLimit);
    cx.queue_low_routine = MusicStep;
    // Enabled last, once the routine it is to call is in place.
    cx.machine.speaker.SetTriggerEnabled(true);
    return;
  }
  if (cx.state.MusicStepNo > 26) {
    cx.machine.speaker.SetTriggerEnabled(false);
    return;
  }
  BMusic(cx, cx.state.MusicStepNo);
}

void BMusic(Context& cx, float& step) {
  Announce(cx, "TrovUtil", "BMusic Sub", step);
  cx.state.MusicCount += 1;
  // `step` is MusicStepNo when MusicStep calls, so this moves it on. Count 1 plays index 0 and
  // count 26 index 25; count 27 plays nothing, and the next MusicStep sees 27 and stops the
  // trigger.
  step = static_cast<float>(cx.state.MusicCount);
  if (cx.state.MusicCount > 26) return;
  std::string music = "MB";
  music += kTuneSections[static_cast<size_t>(cx.state.MusicCount - 1)];
  cx.machine.speaker.PlayBackground(music);
}

}  // namespace trov

// The test-side hooks of the stand-ins that the world code calls before
// their real modules exist (pickups), the sound control's start observer and
// the damage code's watch, and one recorder that watches them all for a
// test's life.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/play/level_data.h"
#include "velmora/flow/sound_control.h"  // the sound observers
#include "velmora/play/damage.h"
#include "velmora/play/map_object.h"

#include "velmora/play/pickups.h"

namespace fixture {

struct DamageCall
{
    MapObject *target, *inflictor, *source;
    int32_t damage;
};
struct SoundCall
{
    void *origin;
    int32_t sound;
};

// One at a time; the hooks are cleared when it goes.
class CallRecorder
{
public:
    CallRecorder()
    {
        current_ = this;
        damage_watch = [](MapObject *t, MapObject *i, MapObject *s, int32_t d) {
            current_->damage.push_back({t, i, s, d});
        };
        pickup_watch = [](MapObject *item, MapObject *toucher) {
            current_->pickups.push_back({item, toucher});
        };
        sound_start_observer = [](void *o, int32_t s) { current_->sounds.push_back({o, s}); };
    }
    ~CallRecorder()
    {
        damage_watch = nullptr;
        pickup_watch = nullptr;
        sound_start_observer = nullptr;
        current_ = nullptr;
    }
    CallRecorder(const CallRecorder &) = delete;
    CallRecorder &operator=(const CallRecorder &) = delete;

    std::vector<DamageCall> damage;
    std::vector<std::pair<MapObject *, MapObject *>> pickups;
    std::vector<SoundCall> sounds;

private:
    static inline CallRecorder *current_ = nullptr;
};

}  // namespace fixture

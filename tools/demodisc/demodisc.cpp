// Synthesises the demo disc that the player starts on when the machine has no CD drive: three
// short pieces of music written into a CUE/BIN image, and the disc's catalogue file (named by
// its freedb id) with the artist, album and track titles.
//
// Usage: demodisc OUTPUT_DIR. Writes OUTPUT_DIR/demodisc.cue and demodisc.bin, each through a
// temporary file, and the description as it comes with the disc into
// OUTPUT_DIR/demodisc-description/ (what an install puts beside the installed disc). The
// catalogue file beside them is written only when missing, since the user may have edited the
// description since.
#include <discid/discid.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <numbers>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kFramesPerSector = 588;
constexpr double kPi = std::numbers::pi;

// A fixed generator so that every build makes the same disc (and so the same disc id).
class Random {
 public:
  explicit Random(std::uint32_t seed) : state_(seed) {}
  std::uint32_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint32_t>(n)); }
  double Unit() { return (Next() & 0xFFFFFF) / double(0x1000000); }  // 0 .. 1
  double Signed() { return Unit() * 2 - 1; }

 private:
  std::uint32_t state_;
};

double MidiHz(int note) {
  return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A stereo piece being mixed.
struct Mix {
  std::vector<float> left, right;
  explicit Mix(double seconds)
      : left(static_cast<std::size_t>(seconds * kRate)), right(left.size()) {}
  std::size_t Frames() const { return left.size(); }

  // Adds a mono voice, rendered sample by sample, at a place in the stereo field (-1 .. 1).
  template <typename Voice>
  void Add(double at, double seconds, double pan, Voice voice) {
    const auto first = static_cast<std::size_t>(at * kRate);
    const auto count = static_cast<std::size_t>(seconds * kRate);
    const double l = std::cos((pan + 1) * kPi / 4), r = std::sin((pan + 1) * kPi / 4);
    for (std::size_t i = 0; i < count && first + i < Frames(); ++i) {
      const double v = voice(static_cast<double>(i) / kRate);
      left[first + i] += static_cast<float>(v * l);
      right[first + i] += static_cast<float>(v * r);
    }
  }
};

// The instruments.

// A plucked string (Karplus-Strong): a burst of noise circulating through a softening loop.
void Pluck(Mix& mix, Random& random, double at, int note, double gain, double pan,
           double seconds = 1.6) {
  const double hz = MidiHz(note);
  const auto period = static_cast<std::size_t>(kRate / hz);
  std::vector<double> loop(std::max<std::size_t>(period, 2));
  double previous = 0;
  for (double& v : loop) {
    previous = 0.5 * previous + 0.5 * random.Signed();  // a duller, rounder attack
    v = previous;
  }
  std::size_t index = 0;
  mix.Add(at, seconds, pan, [&](double t) {
    const std::size_t next = (index + 1) % loop.size();
    const double out = loop[index];
    loop[index] = 0.996 * 0.5 * (loop[index] + loop[next]);
    index = next;
    const double fade = std::min(1.0, (seconds - t) / 0.05);
    return gain * out * fade;
  });
}

// An electric piano: a frequency-modulated tone whose brightness dies away.
void Piano(Mix& mix, double at, int note, double seconds, double gain, double pan) {
  const double hz = MidiHz(note);
  mix.Add(at, seconds + 0.4, pan, [=](double t) {
    const double index = 1.6 * std::exp(-t * 2.5);
    const double attack = std::min(1.0, t / 0.004);
    const double release = t > seconds ? std::exp(-(t - seconds) * 12) : 1.0;
    const double tine = 0.12 * std::sin(2 * kPi * hz * 7 * t) * std::exp(-t * 18);
    return gain * attack * release * std::exp(-t * 0.9) *
           (std::sin(2 * kPi * hz * t + index * std::sin(2 * kPi * hz * t)) + tine);
  });
}

// A soft pad: a few gentle harmonics on two slightly detuned voices, slow to rise and fall.
void Pad(Mix& mix, double at, int note, double seconds, double gain, double pan) {
  const double hz = MidiHz(note);
  mix.Add(at, seconds + 1.0, pan, [=](double t) {
    double v = 0;
    for (int n = 1; n <= 5; ++n) {
      const double a = 1.0 / (n * n);
      v += a * (std::sin(2 * kPi * hz * n * 1.0015 * t) + std::sin(2 * kPi * hz * n * 0.9985 * t));
    }
    const double rise = std::min(1.0, t / 0.7);
    const double fall = t > seconds ? std::max(0.0, 1 - (t - seconds) / 1.0) : 1.0;
    const double swell = 1 + 0.15 * std::sin(2 * kPi * 0.3 * t);
    return gain * 0.5 * v * rise * fall * swell;
  });
}

// A mallet instrument: wood-like partials that ring briefly.
void Marimba(Mix& mix, double at, int note, double gain, double pan) {
  const double hz = MidiHz(note);
  mix.Add(at, 1.2, pan, [=](double t) {
    const double attack = std::min(1.0, t / 0.002);
    return gain * attack *
           (std::sin(2 * kPi * hz * t) * std::exp(-t * 4.5) +
            0.3 * std::sin(2 * kPi * hz * 3.93 * t) * std::exp(-t * 14));
  });
}

// A round bass note.
void Bass(Mix& mix, double at, int note, double seconds, double gain) {
  const double hz = MidiHz(note);
  mix.Add(at, seconds + 0.05, 0, [=](double t) {
    const double attack = std::min(1.0, t / 0.006);
    const double release = t > seconds ? std::max(0.0, 1 - (t - seconds) / 0.05) : 1.0;
    return gain * attack * release * std::exp(-t * 1.8) *
           (std::sin(2 * kPi * hz * t) + 0.3 * std::sin(4 * kPi * hz * t));
  });
}

// A soft kick drum and a shaker.
void Kick(Mix& mix, double at, double gain) {
  mix.Add(at, 0.35, 0, [=](double t) {
    const double phase = 2 * kPi * (45 * t + (120 - 45) * (1 - std::exp(-t * 25)) / 25);
    return gain * std::sin(phase) * std::exp(-t * 11);
  });
}

void Shaker(Mix& mix, Random& random, double at, double gain, double pan) {
  double previous = 0;
  mix.Add(at, 0.12, pan, [&](double t) {
    const double noise = random.Signed();
    const double high = noise - previous;  // only the hiss
    previous = noise;
    return gain * high * std::exp(-t * 45);
  });
}

// A small room: parallel feedback combs and two all-passes per side (the classic
// Schroeder-Moorer arrangement), mixed in lightly.
void AddRoom(Mix& mix, double wet) {
  auto process = [&](std::vector<float>& channel, int spread) {
    const std::array<int, 4> combs = {1116 + spread, 1188 + spread, 1277 + spread, 1356 + spread};
    const std::array<int, 2> allpasses = {556 + spread, 441 + spread};
    std::vector<double> out(channel.size(), 0.0);
    for (const int length : combs) {
      std::vector<double> line(static_cast<std::size_t>(length), 0.0);
      double damped = 0;
      std::size_t index = 0;
      for (std::size_t i = 0; i < channel.size(); ++i) {
        const double delayed = line[index];
        damped = delayed * 0.75 + damped * 0.25;
        line[index] = channel[i] * 0.015 + damped * 0.8;
        out[i] += delayed;
        index = (index + 1) % line.size();
      }
    }
    for (const int length : allpasses) {
      std::vector<double> line(static_cast<std::size_t>(length), 0.0);
      std::size_t index = 0;
      for (double& v : out) {
        const double delayed = line[index];
        line[index] = v + delayed * 0.5;
        v = delayed - v;
        index = (index + 1) % line.size();
      }
    }
    for (std::size_t i = 0; i < channel.size(); ++i) {
      channel[i] = static_cast<float>(channel[i] + wet * out[i]);
    }
  };
  process(mix.left, 0);
  process(mix.right, 23);
}

// Chords as MIDI notes: root position triads.
std::array<int, 3> Triad(int root, bool minor) {
  return {root, root + (minor ? 3 : 4), root + 7};
}

// A melody line that wanders over the notes of a scale, leaning to the chord's notes on strong
// beats, in one of a few rhythms per bar.
void Melody(Mix& mix, Random& random, double start, double beat, int bars,
            const std::vector<int>& scale, const std::vector<std::array<int, 3>>& chords,
            int instrument, double gain) {
  static const std::vector<std::vector<double>> rhythms = {
      {0, 1, 2, 3}, {0, 1.5, 2, 3}, {0, 0.5, 1, 2, 3.5}, {0, 2, 2.5, 3}, {0, 1, 1.5, 2.5, 3}};
  int position = static_cast<int>(scale.size()) / 2;
  for (int bar = 0; bar < bars; ++bar) {
    const auto& chord = chords[static_cast<std::size_t>(bar) % chords.size()];
    const auto& rhythm =
        rhythms[static_cast<std::size_t>(random.Below(static_cast<int>(rhythms.size())))];
    for (std::size_t n = 0; n < rhythm.size(); ++n) {
      position = std::clamp(position + random.Below(5) - 2, 0, static_cast<int>(scale.size()) - 1);
      int note = scale[static_cast<std::size_t>(position)];
      if (rhythm[n] == 0) {
        // On the bar's first beat sound a note of the chord, in the melody's octave.
        int best = note;
        for (const int c : chord) {
          for (int octave = -24; octave <= 36; octave += 12) {
            if (std::abs(c + octave - note) < std::abs(best - note) || best == note)
              best = c + octave;
          }
        }
        note = best;
      }
      const double at = start + (bar * 4 + rhythm[n]) * beat;
      const double pan = 0.25 * random.Signed();
      if (instrument == 0) {
        Marimba(mix, at, note, gain, pan);
      } else {
        Piano(mix, at, note, beat * 0.9, gain, pan);
      }
    }
  }
}

// Fades the ends, then scales the piece to a comfortable level.
std::vector<std::int16_t> Finish(Mix& mix) {
  const std::size_t frames = mix.Frames();
  const std::size_t fadeIn = kRate / 50, fadeOut = static_cast<std::size_t>(kRate * 2.5);
  float peak = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    double g = 1;
    if (i < fadeIn) g = double(i) / fadeIn;
    if (i + fadeOut > frames) g = std::min(g, double(frames - i) / fadeOut);
    mix.left[i] = static_cast<float>(mix.left[i] * g);
    mix.right[i] = static_cast<float>(mix.right[i] * g);
    peak = std::max({peak, std::abs(mix.left[i]), std::abs(mix.right[i])});
  }
  const double scale = peak > 0 ? 0.8 * 32767 / peak : 0;
  std::vector<std::int16_t> samples;
  samples.reserve(frames * 2);
  for (std::size_t i = 0; i < frames; ++i) {
    samples.push_back(static_cast<std::int16_t>(std::lround(mix.left[i] * scale)));
    samples.push_back(static_cast<std::int16_t>(std::lround(mix.right[i] * scale)));
  }
  return samples;
}

// "Утренний свет": plucked arpeggios in C major over C - G - Am - F, with a mallet tune.
std::vector<std::int16_t> MorningLight() {
  const double beat = 60.0 / 100;
  const int bars = 16;
  Mix mix(bars * 4 * beat + 3);
  Random random(2024);
  const std::vector<std::array<int, 3>> chords = {Triad(60, false), Triad(55, false),
                                                  Triad(57, true), Triad(53, false)};
  for (int bar = 0; bar < bars; ++bar) {
    const auto& chord = chords[static_cast<std::size_t>(bar % 4)];
    const double at = bar * 4 * beat;
    const std::array<int, 8> pattern = {0, 1, 2, 1, 0, 1, 2, 1};
    for (int i = 0; i < 8; ++i) {
      const int note = chord[static_cast<std::size_t>(pattern[static_cast<std::size_t>(i)])] +
                       (i == 2 || i == 6 ? 12 : 0);
      Pluck(mix, random, at + i * beat / 2, note, 0.35, i % 2 ? 0.4 : -0.4);
    }
    Pad(mix, at, chord[0] - 12, 4 * beat, 0.05, -0.2);
    Pad(mix, at, chord[2] - 12, 4 * beat, 0.04, 0.2);
    Bass(mix, at, chord[0] - 24, 2 * beat, 0.45);
    Bass(mix, at + 2 * beat, chord[0] - 24 + (bar % 2 ? 7 : 0), 2 * beat, 0.35);
  }
  Melody(mix, random, 4 * 4 * beat, beat, bars - 5, {72, 74, 76, 79, 81, 84, 86, 88}, chords, 0,
         0.3);
  AddRoom(mix, 0.6);
  return Finish(mix);
}

// "Тихая вода": slow electric piano chords in A minor over Am - F - C - G, a quiet tune on top.
std::vector<std::int16_t> StillWater() {
  const double beat = 60.0 / 72;
  const int bars = 12;
  Mix mix(bars * 4 * beat + 3);
  Random random(1999);
  const std::vector<std::array<int, 3>> chords = {Triad(57, true), Triad(53, false),
                                                  Triad(60, false), Triad(55, false)};
  for (int bar = 0; bar < bars; ++bar) {
    const auto& chord = chords[static_cast<std::size_t>(bar % 4)];
    const double at = bar * 4 * beat;
    for (int half = 0; half < 2; ++half) {
      for (std::size_t n = 0; n < 3; ++n) {
        Piano(mix, at + half * 2 * beat + n * 0.02, chord[n], 1.8 * beat, 0.16, -0.3 + 0.3 * n);
      }
    }
    Pad(mix, at, chord[0], 4 * beat, 0.06, 0);
    Bass(mix, at, chord[0] - 24, 3.5 * beat, 0.5);
  }
  Melody(mix, random, 2 * 4 * beat, beat, bars - 3, {69, 72, 74, 76, 79, 81, 84}, chords, 1, 0.2);
  AddRoom(mix, 0.9);
  return Finish(mix);
}

// "Дорога домой": a brisker piece in D major over D - Bm - G - A with bass, drums and mallets.
std::vector<std::int16_t> RoadHome() {
  const double beat = 60.0 / 116;
  const int bars = 20;
  Mix mix(bars * 4 * beat + 3);
  Random random(77);
  const std::vector<std::array<int, 3>> chords = {Triad(62, false), Triad(59, true),
                                                  Triad(55, false), Triad(57, false)};
  for (int bar = 0; bar < bars; ++bar) {
    const auto& chord = chords[static_cast<std::size_t>(bar % 4)];
    const double at = bar * 4 * beat;
    for (int i = 0; i < 8; ++i) {
      const int bassNote = chord[0] - 24 + (i % 4 == 3 ? 7 : 0) + (i == 6 ? 12 : 0);
      Bass(mix, at + i * beat / 2, bassNote, beat / 2 * 0.8, 0.35);
      Shaker(mix, random, at + i * beat / 2, i % 2 ? 0.05 : 0.03, 0.5);
      if (i % 2 == 1) {
        for (const int note : chord) Pluck(mix, random, at + i * beat / 2, note, 0.14, -0.3, 0.6);
      }
    }
    if (bar >= 2) {
      Kick(mix, at, 0.5);
      Kick(mix, at + 2 * beat, 0.45);
    }
    Pad(mix, at, chord[1], 4 * beat, 0.03, 0.3);
  }
  Melody(mix, random, 4 * 4 * beat, beat, bars - 5, {74, 76, 78, 81, 83, 86, 88, 90}, chords, 0,
         0.3);
  AddRoom(mix, 0.45);
  return Finish(mix);
}

struct Track {
  const char* title;
  const char* comment;
  std::vector<std::int16_t> samples;
};

// Windows-1251 bytes of a UTF-8 text: Latin letters and Cyrillic; anything else becomes '?'.
std::string ToCp1251(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    char32_t code = c;
    int length = 1;
    if (c >= 0xF0) {
      length = 4, code = c & 0x07;
    } else if (c >= 0xE0) {
      length = 3, code = c & 0x0F;
    } else if (c >= 0xC0) {
      length = 2, code = c & 0x1F;
    }
    for (int k = 1; k < length && i + k < utf8.size(); ++k) {
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    }
    i += static_cast<std::size_t>(length);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code >= 0x410 && code <= 0x44F) {
      out += static_cast<char>(0xC0 + (code - 0x410));
    } else if (code == 0x401) {
      out += static_cast<char>(0xA8);
    } else if (code == 0x451) {
      out += static_cast<char>(0xB8);
    } else if (code == 0xAB || code == 0xBB) {
      out += static_cast<char>(code);
    } else if (code == 0x2116) {
      out += static_cast<char>(0xB9);
    } else if (code == 0x2014) {
      out += static_cast<char>(0x97);
    } else {
      out += '?';
    }
  }
  return out;
}

std::string Msf(std::int64_t sectors) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(sectors / 75 / 60),
                static_cast<int>(sectors / 75 % 60), static_cast<int>(sectors % 75));
  return text;
}

// Writes a file through a temporary one beside it, so that no half-written file is ever seen.
bool WriteWhole(const fs::path& path, const std::string& bytes) {
  const fs::path temporary = path.string() + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::cerr << "demodisc: cannot write " << temporary << "\n";
      return false;
    }
  }
  std::error_code ec;
  fs::rename(temporary, path, ec);
  if (ec) {
    std::cerr << "demodisc: cannot write " << path << ": " << ec.message() << "\n";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: demodisc OUTPUT_DIR\n";
    return 2;
  }
  const fs::path dir = argv[1];
  std::vector<Track> tracks;
  tracks.push_back({"Утренний свет", "Перебор струн в до мажоре.", MorningLight()});
  tracks.push_back({"Тихая вода", "Электрическое пианино, неспешно.", StillWater()});
  tracks.push_back({"Дорога домой", "Бас, барабаны и маримба.", RoadHome()});

  // The image: each piece padded to whole sectors; two seconds of silence before every track
  // but the first lie in the file as the track's INDEX 00.
  constexpr std::int64_t kGapSectors = 150;
  std::string bin;
  std::string cue = "REM Sorvo CD-Player demo disc\r\nFILE \"demodisc.bin\" BINARY\r\n";
  std::vector<int> offsets(tracks.size() + 1);
  std::int64_t sector = 0;
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    char header[32];
    std::snprintf(header, sizeof header, "  TRACK %02d AUDIO\r\n", static_cast<int>(t + 1));
    cue += header;
    if (t > 0) {
      cue += "    INDEX 00 " + Msf(sector) + "\r\n";
      bin.append(static_cast<std::size_t>(kGapSectors) * kFramesPerSector * 4, '\0');
      sector += kGapSectors;
    }
    cue += "    INDEX 01 " + Msf(sector) + "\r\n";
    offsets[t + 1] = static_cast<int>(150 + sector);
    std::vector<std::int16_t>& samples = tracks[t].samples;
    const std::size_t frames = samples.size() / 2;
    const std::size_t padded =
        (frames + kFramesPerSector - 1) / kFramesPerSector * kFramesPerSector;
    samples.resize(padded * 2, 0);
    for (const std::int16_t s : samples) {
      const auto v = static_cast<std::uint16_t>(s);
      bin += static_cast<char>(v & 0xFF);  // CD audio is little-endian
      bin += static_cast<char>(v >> 8);
    }
    sector += static_cast<std::int64_t>(padded / kFramesPerSector);
  }
  offsets[0] = static_cast<int>(150 + sector);

  DiscId* disc = discid_new();
  if (discid_put(disc, 1, static_cast<int>(tracks.size()), offsets.data()) == 0) {
    std::cerr << "demodisc: " << discid_get_error_msg(disc) << "\n";
    discid_free(disc);
    return 1;
  }
  std::string ident = discid_get_freedb_id(disc);
  discid_free(disc);
  std::transform(ident.begin(), ident.end(), ident.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });

  if (!WriteWhole(dir / "demodisc.bin", bin) || !WriteWhole(dir / "demodisc.cue", cue)) return 1;

  std::string text = "[Disc]\r\nIdent=" + ident +
                     "\r\nUPC=-1\r\nTitle=Утренние этюды\r\nArtist=Ансамбль «Сорво»\r\n"
                     "Year=2025\r\nComment=Демонстрационный диск: музыка синтезирована при "
                     "сборке программы.\r\nPlaylist=";
  for (std::size_t t = 0; t < tracks.size(); ++t) text += std::to_string(t + 1) + " ";
  text += "\r\n";
  for (std::size_t t = 0; t < tracks.size(); ++t) {
    text += "[Track" + std::to_string(t + 1) + "]\r\nTitle=" + tracks[t].title +
            "\r\nComment=" + tracks[t].comment + "\r\n";
  }
  const std::string description = ToCp1251(text);
  const fs::path shipped = dir / "demodisc-description";
  std::error_code ec;
  fs::create_directories(shipped, ec);
  if (ec) {
    std::cerr << "demodisc: cannot make " << shipped << ": " << ec.message() << "\n";
    return 1;
  }
  if (!WriteWhole(shipped / ident, description)) return 1;
  const fs::path catalogue = dir / ident;
  if (!fs::exists(catalogue) && !WriteWhole(catalogue, description)) return 1;
  std::cout << "demodisc: " << (dir / "demodisc.cue").string() << ", disc " << ident << ", "
            << tracks.size() << " tracks, " << sector / 75 << " s\n";
  return 0;
}

// A delivery plan, shared by the delivery harness (delivery.cpp) and the
// fault library (faults.cpp): one code a call, for each read or write in
// turn, over again when the plan is used up. Its steps, in the words that
// plans.py writes plans in (and reads from kKroki below):
//   0x00-0x7f  "up_to N"  moves at most N bytes, 1 to 128
//   0x80-0xbf  "up_to N"  at most N bytes, 512 to 32768 by 512
//   0xc0-0xff             the steps of kKroki
// A word means the same errno for a read as for a write.
#ifndef RZYMSKIE_CYFRY_TESTS_PLANS_H_
#define RZYMSKIE_CYFRY_TESTS_PLANS_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string_view>
#include <utility>

namespace plan {

// What one call does.
struct Krok {
  std::size_t najwiecej =
      SIZE_MAX;         // the most bytes it moves, when it succeeds
  int blad = 0;         // else -1 with this errno (EINTR, EAGAIN, ...)
  int blad_poll = 0;    // after EAGAIN: the next poll fails with this
  bool nic = false;     // a write that takes nothing, from now on
  bool trwaly = false;  // the failure stays for every later call
};

// The steps but "up_to N", each from its code to the next one's: every
// byte is a step, as the fuzzer makes them.
struct NazwanyKrok {
  const char* slowa;  // the step in plans.py's words
  unsigned char kod;  // its first code
  Krok krok;          // what it does
};
inline const NazwanyKrok kKroki[] = {
    {"whole", 0xC0, {}},
    {"eintr", 0xE0, {SIZE_MAX, EINTR}},
    // The poll that follows waits, or fails as it says.
    {"eagain", 0xEC, {SIZE_MAX, EAGAIN}},
    {"eagain_poll_eintr", 0xF2, {SIZE_MAX, EAGAIN, EINTR}},
    {"eagain_poll_fails ENOMEM", 0xF4, {SIZE_MAX, EAGAIN, ENOMEM}},
    {"eagain_poll_fails EPERM", 0xF6, {SIZE_MAX, EAGAIN, EPERM}},
    // From then on a write takes nothing and a read finds the end of input.
    {"takes_nothing", 0xF8, {SIZE_MAX, 0, 0, true, true}},
    {"fails EIO", 0xF9, {SIZE_MAX, EIO, 0, false, true}},
    {"fails ENOSPC", 0xFA, {SIZE_MAX, ENOSPC, 0, false, true}},
    {"fails EISDIR", 0xFB, {SIZE_MAX, EISDIR, 0, false, true}},
    {"fails EBADF", 0xFC, {SIZE_MAX, EBADF, 0, false, true}},
    {"fails EPIPE", 0xFD, {SIZE_MAX, EPIPE, 0, false, true}},
    {"fails EPERM", 0xFE, {SIZE_MAX, EPERM, 0, false, true}},
    {"fails EIO", 0xFF, {SIZE_MAX, EIO, 0, false, true}},
};

inline Krok Odczytaj(unsigned char kod) {
  Krok krok;
  if (kod < 0x80) {
    krok.najwiecej = kod + 1u;
    return krok;
  }
  if (kod < 0xC0) {
    krok.najwiecej = std::size_t{kod - 0x7Fu} * 512;
    return krok;
  }
  const NazwanyKrok* nazwany = std::end(kKroki) - 1;
  while (nazwany->kod > kod) --nazwany;
  return nazwany->krok;
}

// A plan of nothing but EINTR and EAGAIN would never let the program on:
// after this many in a row on one descriptor, the call moves all it can.
constexpr int kNajwiecejPonowien = 4;

// A plan in use, over the standard descriptors 0, 1 and 2: the next call's
// step, with a lasting failure kept for its descriptor, and how the poll
// after an EAGAIN goes. Without codes every
// call moves all it can. Besides the plan, the calls that awarie names
// ("K:CODE,K:CODE", the K-th read or write counted from 1, as
// RZYMSKIE_CYFRY_FAIL_AT gives them) take that code instead.
class Plan {
 public:
  explicit Plan(std::string_view kody = {}, const char* awarie = nullptr)
      : kody_(kody) {
    for (std::size_t i = 0;
         awarie != nullptr && *awarie != '\0' && i < kNajwiecejAwarii; ++i) {
      char* dalej = nullptr;
      awarie_[i].wywolanie = std::strtol(awarie, &dalej, 10);
      awarie_[i].kod =
          static_cast<unsigned char>(std::strtol(dalej + 1, &dalej, 10));
      awarie = *dalej == ',' ? dalej + 1 : dalej;
    }
  }

  Krok Nastepny(int fd) {
    ++wywolania_;
    if (trwale_[fd].trwaly) return trwale_[fd];
    Krok krok;
    bool wymuszony = false;
    for (const Awaria& awaria : awarie_) {
      if (awaria.wywolanie == wywolania_) {
        krok = Odczytaj(awaria.kod);
        wymuszony = true;
      }
    }
    if (!wymuszony && !kody_.empty()) {
      krok =
          Odczytaj(static_cast<unsigned char>(kody_[krok_++ % kody_.size()]));
      const bool ponowienie = krok.blad == EINTR || krok.blad == EAGAIN;
      if (ponowienie && ++ponowienia_[fd] > kNajwiecejPonowien) krok = {};
      if (!ponowienie) ponowienia_[fd] = 0;
    }
    if (krok.trwaly) trwale_[fd] = krok;
    if (krok.blad != 0) poll_[fd] = krok.blad_poll;
    return krok;
  }

  // The errno with which the next poll of fd fails, once (0: it waits and
  // finds fd ready), as the last failed read or write of fd said.
  int Poll(int fd) { return std::exchange(poll_[fd], 0); }

  // The lasting failure of fd, if it has one.
  const Krok& Trwaly(int fd) const { return trwale_[fd]; }
  // The reads and writes so far.
  long Wywolania() const { return wywolania_; }

 private:
  static constexpr std::size_t kNajwiecejAwarii = 4;
  struct Awaria {
    long wywolanie = 0;
    unsigned char kod = 0;
  };
  std::string_view kody_;
  std::size_t krok_ = 0;
  long wywolania_ = 0;
  Awaria awarie_[kNajwiecejAwarii];
  int ponowienia_[3] = {};
  Krok trwale_[3];
  int poll_[3] = {};
};

}  // namespace plan

#endif  // RZYMSKIE_CYFRY_TESTS_PLANS_H_

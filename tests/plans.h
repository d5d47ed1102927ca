// A delivery plan, shared by the delivery harness (delivery.cpp) and the
// fault library (faults.cpp): one code a call, for each read or write in
// turn, over again when the plan is used up. plans.py writes plans in the
// words of the names below.
//   0x00-0x7f  "up_to N"           moves at most N bytes, 1 to 128
//   0x80-0xbf  "up_to N"           at most N bytes, 512 to 32768 by 512
//   0xc0-0xdf  "whole"             all it can
//   0xe0-0xeb  "eintr"             fails with EINTR
//   0xec-0xf1  "eagain"            fails with EAGAIN, and the poll that
//                                  follows waits
//   0xf2-0xf3  "eagain_poll_eintr" fails with EAGAIN, and the poll that
//                                  follows fails with EINTR
//   0xf4-0xf5  "eagain_poll_fails ENOMEM"  fails with EAGAIN, and the poll
//   0xf6-0xf7  "eagain_poll_fails EPERM"   that follows fails with that
//   0xf8       "takes_nothing"     moves nothing, from then on: a write takes
//                                  nothing, a read finds the end of input
//   0xf9-0xff  "fails E..."        fails for good, a read as a write: with
//                                  EIO (0xf9 and 0xff), ENOSPC, EISDIR,
//                                  EBADF, EPIPE or EPERM
// A word means the same errno for a read as for a write.
#ifndef RZYMSKIE_CYFRY_TESTS_PLANS_H_
#define RZYMSKIE_CYFRY_TESTS_PLANS_H_

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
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

inline Krok Odczytaj(unsigned char kod) {
  static const int kTrwale[] = {EIO, ENOSPC, EISDIR, EBADF, EPIPE, EPERM, EIO};
  Krok krok;
  if (kod < 0x80) {
    krok.najwiecej = kod + 1u;
  } else if (kod < 0xC0) {
    krok.najwiecej = std::size_t{kod - 0x7Fu} * 512;
  } else if (kod < 0xE0) {
  } else if (kod < 0xEC) {
    krok.blad = EINTR;
  } else if (kod < 0xF8) {
    krok.blad = EAGAIN;
    if (kod >= 0xF6) {
      krok.blad_poll = EPERM;
    } else if (kod >= 0xF4) {
      krok.blad_poll = ENOMEM;
    } else if (kod >= 0xF2) {
      krok.blad_poll = EINTR;
    }
  } else if (kod == 0xF8) {
    krok.nic = krok.trwaly = true;
  } else {
    krok.blad = kTrwale[kod - 0xF9];
    krok.trwaly = true;
  }
  return krok;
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

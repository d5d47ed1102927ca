// The delivery harness: the whole program on one input, under a delivery
// plan of its own (plans.h), held to the reference dialogue (reference.h) byte
// for byte. The linker sends the program's read, write, poll and close here
// (--wrap), so that the plan chooses how much each call moves, and which
// calls are interrupted (EINTR), would block (EAGAIN, and then the program
// must wait in poll, which may fail in turn), take nothing, or fail for
// good. Any departure aborts:
//  - whenever the program reads, all that the dialogue owes before that
//    byte must have been written, and no more;
//  - no read after the end of input or a failed read, no read or write
//    again on a descriptor that said EAGAIN before a poll that waits, no
//    poll but after an EAGAIN, and none with a timeout other than -1
//    (BSD and macOS refuse others), no read after output was lost, and no
//    endless retrying;
//  - no write to standard output larger than its block: 256 KiB into a
//    pipe that is or could be made 256 KiB or more, 64 KiB elsewhere;
//    where every call moves all it can, no more writes than the reads and
//    the output's blocks need;
//  - at the end: the reference's output, status 0, no standard error and
//    standard output closed, with no write after;
//    after a failed read (or its failed poll) that output up to it, then
//    status 1 and the read error's line; after lost output, a start of the
//    reference's output, status 1 at once and the write error's line.
// Standard output is a file, a pipe that takes up to 1 MiB (and is asked
// nothing once it holds that much), or a pipe that takes no more than it
// has, as the input says (RZYMSKIE_CYFRY_PIPE_SIZE
// gives a pipe's size at the start, RZYMSKIE_CYFRY_PIPE_MAX the most the
// system allows, 1 MiB by default): the program's fstat and fcntl come here
// too.
// Input: byte 0 is the length n of the plan (its low 6 bits; bit 7 makes
// standard output a pipe, bit 6 one that cannot be enlarged), bytes 1 to n
// the plan, the rest standard input. With RZYMSKIE_CYFRY_CALLS set, the
// harness says on its standard error how many reads and writes the run made,
// for delivery.py to fail each of them in turn.
// Built with afl-clang-fast++ for AFL++ (fuzz/run.sh); otherwise it checks
// one input (tests/delivery.py).
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "dialog_texts.h"
#include "plans.h"
#include "program.h"
#include "reference.h"

// The names that the linker's --wrap gives the calls.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" {
ssize_t __real_read(int fd, void* dokad, size_t ile);
ssize_t __real_write(int fd, const void* skad, size_t ile);
int __real_poll(pollfd* opisy, nfds_t ile, int czas);
int __real_fstat(int fd, struct stat* opis);
int __real_fcntl(int fd, int polecenie, ...);
int __real_close(int fd);
int __wrap_close(int fd);
int __wrap_fstat(int fd, struct stat* opis);
int __wrap_fcntl(int fd, int polecenie, ...);
[[noreturn]] void __real_exit(int status);
ssize_t __wrap_read(int fd, void* dokad, size_t ile);
ssize_t __wrap_write(int fd, const void* skad, size_t ile);
int __wrap_poll(pollfd* opisy, nfds_t ile, int czas);
[[noreturn]] void __wrap_exit(int status);
}
// NOLINTEND(bugprone-reserved-identifier)

namespace {

[[noreturn]] void Blad(const char* co) {
  std::fprintf(stderr, "delivery: %s\n", co);
  std::abort();
}

// More calls than any plan on any fuzz input needs: the program is spinning.
constexpr long kNajwiecejWywolan = 2'000'000;

struct Stan {
  plan::Plan plan;
  bool tylko_w_calosci = true;    // every call of the plan moves all it can
  bool rura = false;              // standard output is a pipe
  bool rura_sztywna = false;      // which cannot be enlarged
  int rura_pojemnosc = 1 << 16;   // as F_SETPIPE_SZ left it
  int rura_najwieksza = 1 << 20;  // the most F_SETPIPE_SZ grants
  std::size_t blok = kBlok;       // the largest write standard output takes
  long wywolania = 0;
  long odczyty = 0;
  long zapisy = 0;  // of standard output
  std::string_view wejscie;
  std::size_t podane = 0;      // bytes of the input delivered so far
  bool koniec_podany = false;  // a read has returned 0 or failed
  bool urwane = false;         // the plan ended the input early
  int blad_odczytu = 0;        // of a read, or of the poll before it
  int utracone = 0;            // the errno with which output was lost
  std::string wyjscie[3];      // what fds 1 and 2 took
  std::size_t sprawdzone = 0;  // of wyjscie[1], found equal to the reference
  bool czeka[3] = {};          // said EAGAIN, and no poll has waited since
  bool bledy_urwane = false;   // standard error said EAGAIN: the line stops
  bool zamkniete = false;      // the program has closed standard output
  reference::Przebieg wzor;    // the reference over the whole input
};
Stan stan;

plan::Krok Nastepny(int fd) {
  if (++stan.wywolania > kNajwiecejWywolan)
    Blad("endless calls: the program spins");
  return stan.plan.Nastepny(fd);
}

// For delivery.py, which fails each call in turn: how many there were.
void ZglosWywolania() {
  if (std::getenv("RZYMSKIE_CYFRY_CALLS") != nullptr)
    std::fprintf(stderr, "calls: %ld\n", stan.plan.Wywolania());
}

std::string Linia(const char* co, int blad) {
  return std::string(dialog_texts::kNazwa) + co + ": " + std::strerror(blad) +
         "\n";
}

// Standard error holds exactly `linia`, or its start if standard error
// failed or would have blocked.
void SprawdzBledy(const std::string& linia) {
  const std::string& bledy = stan.wyjscie[2];
  const bool zepsute = stan.plan.Trwaly(2).trwaly || stan.bledy_urwane;
  if (zepsute ? linia.compare(0, bledy.size(), bledy) != 0 : bledy != linia) {
    std::fprintf(stderr, "standard error: [%s], expected [%s]\n", bledy.c_str(),
                 linia.c_str());
    Blad("standard error is not the line expected");
  }
}

}  // namespace

// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" ssize_t __wrap_read(int fd, void* dokad, size_t ile) {
  // AFL++'s fork server, linked in too, talks on descriptors of its own.
  if (fd > STDERR_FILENO) return __real_read(fd, dokad, ile);
  if (fd != STDIN_FILENO) Blad("a read from a descriptor other than 0");
  if (stan.koniec_podany)
    Blad("a read after the end of input, or after a failed read");
  if (stan.utracone != 0) Blad("a read after output was lost");
  if (stan.czeka[0]) Blad("a read again after EAGAIN without waiting in poll");
  // Whatever the dialogue owes before this byte is out, and nothing after.
  if (stan.podane >= stan.wzor.przed.size())
    Blad("a read where the dialogue is over");
  const std::string& wyjscie = stan.wyjscie[1];
  if (wyjscie.size() != stan.wzor.przed[stan.podane] ||
      wyjscie.compare(stan.sprawdzone, std::string::npos, stan.wzor.wyjscie,
                      stan.sprawdzone, wyjscie.size() - stan.sprawdzone) != 0) {
    Blad(
        "the output written before a read is not what the dialogue owes by "
        "then");
  }
  stan.sprawdzone = wyjscie.size();
  ++stan.odczyty;
  const plan::Krok krok = Nastepny(STDIN_FILENO);
  if (krok.nic) {
    stan.koniec_podany = stan.urwane = true;
    return 0;
  }
  if (krok.blad != 0) {
    if (krok.trwaly) {
      stan.koniec_podany = true;
      stan.blad_odczytu = krok.blad;
    }
    stan.czeka[0] = krok.blad == EAGAIN;
    errno = krok.blad;
    return -1;
  }
  const std::size_t n =
      std::min({ile, krok.najwiecej, stan.wejscie.size() - stan.podane});
  if (n == 0) stan.koniec_podany = true;
  std::memcpy(dokad, stan.wejscie.data() + stan.podane, n);
  stan.podane += n;
  return static_cast<ssize_t>(n);
}

extern "C" ssize_t __wrap_write(int fd, const void* skad, size_t ile) {
  if (fd > STDERR_FILENO) return __real_write(fd, skad, ile);
  if (fd != STDOUT_FILENO && fd != STDERR_FILENO)
    Blad("a write to a descriptor other than 1 or 2");
  if (ile == 0) Blad("a write of nothing");
  if (stan.czeka[fd])
    Blad("a write again after EAGAIN without waiting in poll");
  if (fd == STDOUT_FILENO) {
    if (stan.zamkniete) Blad("a write after standard output was closed");
    if (stan.utracone != 0 && !stan.plan.Trwaly(fd).trwaly)
      Blad("a write after the poll for output failed");
    if (ile > stan.blok) Blad("a write larger than the output block");
    ++stan.zapisy;
  }
  const plan::Krok krok = Nastepny(fd);
  if (fd == STDOUT_FILENO && krok.trwaly)
    stan.utracone = krok.nic ? ENOSPC : krok.blad;
  if (krok.nic) return 0;
  if (krok.blad != 0) {
    stan.czeka[fd] = krok.blad == EAGAIN;
    // The error line is not worth a wait: EAGAIN there ends it.
    if (fd == STDERR_FILENO && krok.blad == EAGAIN) stan.bledy_urwane = true;
    errno = krok.blad;
    return -1;
  }
  const std::size_t n = std::min(ile, krok.najwiecej);
  stan.wyjscie[fd].append(static_cast<const char*>(skad), n);
  return static_cast<ssize_t>(n);
}

extern "C" int __wrap_poll(pollfd* opisy, nfds_t ile, int czas) {
  if (ile != 1) Blad("poll on other than one descriptor");
  const int fd = opisy->fd;
  if (fd > STDERR_FILENO) return __real_poll(opisy, ile, czas);
  const short chce = fd == STDIN_FILENO ? POLLIN : POLLOUT;
  if (fd < 0 || fd > 2 || opisy->events != chce)
    Blad("poll on the wrong descriptor or event");
  if (!stan.czeka[fd]) Blad("a poll without an EAGAIN before it");
  if (czas != -1) Blad("a poll with a timeout other than -1");
  if (++stan.wywolania > kNajwiecejWywolan)
    Blad("endless calls: the program spins");
  if (const int blad = stan.plan.Poll(fd)) {
    errno = blad;
    // Anything but an interruption fails the read or write that waits.
    if (errno != EINTR) {
      stan.czeka[fd] = false;
      if (fd == STDIN_FILENO) {
        stan.koniec_podany = true;
        stan.blad_odczytu = errno;
      } else if (fd == STDOUT_FILENO) {
        stan.utracone = errno;
      }
    }
    return -1;
  }
  stan.czeka[fd] = false;
  opisy->revents = chce;
  return 1;
}

extern "C" int __wrap_fstat(int fd, struct stat* opis) {
  if (fd != STDOUT_FILENO) return __real_fstat(fd, opis);
  *opis = {};
  opis->st_mode = stan.rura ? S_IFIFO : S_IFREG;
  return 0;
}

extern "C" int __wrap_fcntl(int fd, int polecenie, ...) {
  va_list argumenty;
  va_start(argumenty, polecenie);
  const long argument = va_arg(argumenty, long);
  va_end(argumenty);
  if (fd != STDOUT_FILENO) return __real_fcntl(fd, polecenie, argument);
  if (!stan.rura) Blad("fcntl on a standard output that is no pipe");
  if (polecenie == F_GETPIPE_SZ) return stan.rura_pojemnosc;
  if (polecenie != F_SETPIPE_SZ)
    Blad("fcntl on standard output, other than F_GETPIPE_SZ or F_SETPIPE_SZ");
  if (stan.rura_pojemnosc >= 1 << 20)
    Blad("F_SETPIPE_SZ on a pipe that holds 1 MiB already");
  if (argument > stan.rura_najwieksza || stan.rura_sztywna) {
    errno = EPERM;
    return -1;
  }
  if (argument < stan.rura_pojemnosc) Blad("the pipe was shrunk");
  stan.rura_pojemnosc = static_cast<int>(argument);
  return stan.rura_pojemnosc;
}

// Standard output stays open for the harness: the close is only counted.
extern "C" int __wrap_close(int fd) {
  if (fd != STDOUT_FILENO) return __real_close(fd);
  if (stan.zamkniete) Blad("standard output closed twice");
  stan.zamkniete = true;
  return 0;
}

// The program calls exit only when its output is lost.
extern "C" void __wrap_exit(int status) {
  if (status != EXIT_FAILURE) Blad("exit with a status other than 1");
  if (stan.utracone == 0) Blad("exit although output was not lost");
  const reference::Przebieg wzor =
      stan.blad_odczytu != 0 || stan.urwane
          ? reference::Przebiegnij(stan.wejscie.substr(0, stan.podane))
          : stan.wzor;
  if (wzor.wyjscie.compare(0, stan.wyjscie[1].size(), stan.wyjscie[1]) != 0) {
    Blad(
        "the output written before it was lost is not the start of the "
        "dialogue's");
  }
  SprawdzBledy(Linia(dialog_texts::kBladZapisu, stan.utracone));
  ZglosWywolania();
  __real_exit(EXIT_SUCCESS);
}
// NOLINTEND(bugprone-reserved-identifier)

int main() {
  reference::Wartosci();
#ifdef __AFL_HAVE_MANUAL_CONTROL
  // Fork each run from here, with the reference's table made once.
  __AFL_INIT();
#endif
  static std::string dane;
  char blok[65536];
  for (ssize_t n; (n = __real_read(STDIN_FILENO, blok, sizeof blok)) != 0;) {
    if (n < 0) return EXIT_FAILURE;
    dane.append(blok, static_cast<std::size_t>(n));
  }
  const std::string_view wszystko = dane;
  const unsigned char naglowek =
      wszystko.empty() ? 0 : static_cast<unsigned char>(wszystko[0]);
  stan.rura = (naglowek & 0x80) != 0;
  stan.rura_sztywna = (naglowek & 0x40) != 0;
  const std::size_t plan = std::min<std::size_t>(
      naglowek & 0x3Fu, wszystko.empty() ? 0 : wszystko.size() - 1);
  const std::string_view kody =
      wszystko.substr(std::min<std::size_t>(1, wszystko.size()), plan);
  stan.plan = plan::Plan(kody, std::getenv("RZYMSKIE_CYFRY_FAIL_AT"));
  // A pipe that holds more than the program asks for already.
  if (const char* pojemnosc = std::getenv("RZYMSKIE_CYFRY_PIPE_SIZE"))
    stan.rura_pojemnosc = std::atoi(pojemnosc);
  if (const char* najwieksza = std::getenv("RZYMSKIE_CYFRY_PIPE_MAX"))
    stan.rura_najwieksza = std::atoi(najwieksza);
  const int rura_na_poczatku = stan.rura_pojemnosc;
  // The pipe: 1 MiB, else 512 or 256 KiB, whichever the system allows
  // first, unless it holds as much already (a pipe that cannot be enlarged
  // too); then blocks of 256 KiB, and otherwise of 64 KiB.
  int rura_na_koncu = rura_na_poczatku;
  for (int rura = 1 << 20; stan.rura && rura >= 1 << 18; rura /= 2) {
    if (rura_na_poczatku >= rura ||
        (!stan.rura_sztywna && rura <= stan.rura_najwieksza)) {
      rura_na_koncu = std::max(rura, rura_na_poczatku);
      stan.blok = std::size_t{1} << 18;
      break;
    }
  }
  for (const char kod : kody) {
    const plan::Krok krok = plan::Odczytaj(static_cast<unsigned char>(kod));
    if (krok.najwiecej != SIZE_MAX || krok.blad != 0 || krok.nic)
      stan.tylko_w_calosci = false;
  }
  stan.wejscie =
      wszystko.substr(std::min<std::size_t>(1 + plan, wszystko.size()));
  stan.wzor = reference::Przebiegnij(stan.wejscie);

  const int status = rzymskie_cyfry_main();
  ZglosWywolania();
  if (stan.utracone != 0)
    Blad("output was lost, and the program went on to the end");
  if (!stan.zamkniete) Blad("the run ended without closing standard output");
  // The input stopped early, at the end the plan made or at a failed read:
  // the dialogue of what was read, then status 0, or 1 and the read error's
  // line.
  if (stan.urwane || stan.blad_odczytu != 0) {
    const bool blad = stan.blad_odczytu != 0;
    if (status != (blad ? EXIT_FAILURE : EXIT_SUCCESS))
      Blad(blad ? "a failed read, and status other than 1"
                : "the input ended, and status other than 0");
    if (stan.wyjscie[1] !=
        reference::Przebiegnij(stan.wejscie.substr(0, stan.podane)).wyjscie) {
      Blad("the output is not the dialogue's up to where the input stopped");
    }
    SprawdzBledy(blad ? Linia(dialog_texts::kBladOdczytu, stan.blad_odczytu)
                      : "");
    return EXIT_SUCCESS;
  }
  if (status != EXIT_SUCCESS) Blad("status other than 0");
  if (stan.rura_pojemnosc != rura_na_koncu) {
    Blad("the pipe was not enlarged as far as it could be, or was shrunk");
  }
  // Output leaves before each read, when a block fills, and at the end.
  if (stan.tylko_w_calosci && static_cast<std::size_t>(stan.zapisy) >
                                  static_cast<std::size_t>(stan.odczyty) +
                                      stan.wyjscie[1].size() / stan.blok + 1) {
    Blad("more writes than the reads and the output's blocks need");
  }
  if (stan.wyjscie[1] != stan.wzor.wyjscie)
    Blad("the output is not the dialogue's");
  SprawdzBledy("");
  return EXIT_SUCCESS;
}

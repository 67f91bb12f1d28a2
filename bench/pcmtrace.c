// Preloaded (LD_PRELOAD) into a program that plays through ALSA: every snd_pcm_writei call is
// noted with its time (CLOCK_MONOTONIC), the frames offered and the result, in a file that the
// benchmark maps while the program runs. Noting costs no system call.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdint.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>

typedef struct _snd_pcm snd_pcm_t;
typedef long snd_pcm_sframes_t;
typedef unsigned long snd_pcm_uframes_t;

enum { kCapacity = 1 << 20 };

struct Entry {
  int64_t ns;
  int32_t offered;
  int32_t result;
};

struct Trace {
  uint64_t count;  // entries written so far
  uint64_t reserved[7];
  struct Entry entries[kCapacity];
};

static struct Trace* trace;
static snd_pcm_sframes_t (*real_writei)(snd_pcm_t*, const void*, snd_pcm_uframes_t);
static pthread_once_t once = PTHREAD_ONCE_INIT;

static void Setup(void) {
  real_writei = (snd_pcm_sframes_t(*)(snd_pcm_t*, const void*, snd_pcm_uframes_t))dlsym(
      RTLD_NEXT, "snd_pcm_writei");
  const char* path = getenv("PCMTRACE_FILE");
  if (path == NULL) return;
  const int fd = open(path, O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (ftruncate(fd, sizeof(struct Trace)) == 0) {
    void* map = mmap(NULL, sizeof(struct Trace), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) trace = map;
  }
  close(fd);
}

snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t size) {
  pthread_once(&once, Setup);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const snd_pcm_sframes_t result = real_writei(pcm, buffer, size);
  if (trace != NULL) {
    const uint64_t i = __atomic_load_n(&trace->count, __ATOMIC_RELAXED);
    if (i < kCapacity) {
      trace->entries[i].ns = (int64_t)now.tv_sec * 1000000000 + now.tv_nsec;
      trace->entries[i].offered = (int32_t)size;
      trace->entries[i].result = (int32_t)result;
      __atomic_store_n(&trace->count, i + 1, __ATOMIC_RELEASE);
    }
  }
  return result;
}

// Preloaded (LD_PRELOAD) into a program that plays through ALSA or a sound server's stream: every
// snd_pcm_writei and pa_stream_write call is noted with its time (CLOCK_MONOTONIC), the frames
// offered and the result, in a file that the benchmark maps while the program runs. Noting costs
// no system call. Stream writes count 16-bit stereo frames.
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
typedef struct pa_stream pa_stream;
typedef void (*pa_free_cb_t)(void*);
typedef int (*stream_write_t)(pa_stream*, const void*, size_t, pa_free_cb_t, int64_t, int);

static snd_pcm_sframes_t (*real_writei)(snd_pcm_t*, const void*, snd_pcm_uframes_t);
static stream_write_t real_stream_write;
static pthread_once_t once = PTHREAD_ONCE_INIT;

static void Setup(void) {
  real_writei = (snd_pcm_sframes_t(*)(snd_pcm_t*, const void*, snd_pcm_uframes_t))dlsym(
      RTLD_NEXT, "snd_pcm_writei");
  real_stream_write = (stream_write_t)dlsym(RTLD_NEXT, "pa_stream_write");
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

static void Note(const struct timespec* now, long offered, long result) {
  if (trace == NULL) return;
  // One thread of a program writes sound: the entry is complete before the count shows it.
  const uint64_t i = __atomic_load_n(&trace->count, __ATOMIC_RELAXED);
  if (i < kCapacity) {
    trace->entries[i].ns = (int64_t)now->tv_sec * 1000000000 + now->tv_nsec;
    trace->entries[i].offered = (int32_t)offered;
    trace->entries[i].result = (int32_t)result;
    __atomic_store_n(&trace->count, i + 1, __ATOMIC_RELEASE);
  }
}

snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t size) {
  pthread_once(&once, Setup);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  const snd_pcm_sframes_t result = real_writei(pcm, buffer, size);
  Note(&now, (long)size, (long)result);
  return result;
}

int pa_stream_write(pa_stream* stream, const void* data, size_t bytes, pa_free_cb_t free_cb,
                    int64_t offset, int seek) {
  pthread_once(&once, Setup);
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // A program that loads libpulse itself, privately, is not found by RTLD_NEXT.
  if (real_stream_write == NULL) {
    void* pulse = dlopen("libpulse.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (pulse != NULL) real_stream_write = (stream_write_t)dlsym(pulse, "pa_stream_write");
  }
  const int result = real_stream_write(stream, data, bytes, free_cb, offset, seek);
  Note(&now, (long)(bytes / 4), result == 0 ? (long)(bytes / 4) : result);
  return result;
}

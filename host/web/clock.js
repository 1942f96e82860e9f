// The page's clock and its waits (host/web/page_clock.cpp): a wait returns
// to the browser through Asyncify and resumes the program when the page's
// clock reaches its deadline, or when a key comes if it watches for keys
// (Keys.push calls Clock.keyCame).
//
// Each wait has a number. Its timer is armed from a message task (a timer
// set from a timer callback is clamped to 4 ms once they nest; one set from
// a message task is not), and the task and the timer act only for the wait
// they were made for: a wait that a key ends before its task has run
// leaves nothing behind that could end a later wait.
const Clock = {
  wake: null,        // resumes the program's wait, while it waits
  wakeOnKey: false,  // a key ends that wait
  deadline: 0,
  serial: 0,         // the number of the latest wait
  timer: 0,
  port: null,        // a MessageChannel's port: timers are armed from its tasks

  start() {
    const channel = new MessageChannel();
    Clock.port = channel.port2;
    channel.port1.onmessage = (event) => Clock.arm(event.data);
  },

  // The program waits until `deadline` (performance.now) or, with
  // `wakeOnKey`, a key; `wakeUp(1)` resumes it for a key, `wakeUp(0)` at
  // the deadline.
  sleep(deadline, wakeOnKey, wakeUp) {
    ++Page.stats.waits;
    Clock.wake = wakeUp;
    Clock.wakeOnKey = wakeOnKey;
    Clock.deadline = deadline;
    Clock.port.postMessage(++Clock.serial);
  },

  arm(serial) {
    if (!Clock.wake || serial !== Clock.serial) return;
    const delay = Clock.deadline - performance.now();
    if (delay <= 0) {
      Clock.resume(0);
      return;
    }
    Clock.timer = setTimeout(() => {
      Clock.timer = 0;
      if (serial === Clock.serial) Clock.resume(0);
    }, Math.ceil(delay));
  },

  keyCame() {
    if (Clock.wake && Clock.wakeOnKey) Clock.resume(1);
  },

  resume(value) {
    const wakeUp = Clock.wake;
    if (!wakeUp) return;
    Clock.wake = null;
    if (Clock.timer) clearTimeout(Clock.timer);
    Clock.timer = 0;
    wakeUp(value);
  },
};

// The peer for the bridge's throughput: Node.js child-process IPC. The child
// sends ["getToken", "x"] N times; this process counts the messages and
// prints, as velto-host --count does, {"messages":N,"first_to_last_ms":T}.
// Usage: node parent.js [N]
'use strict';

const { fork } = require('child_process');
const path = require('path');

const messages = Number(process.argv[2] || 200000);
const child = fork(path.join(__dirname, 'child.js'), [String(messages)]);
let count = 0;
let first = 0n;
let last = 0n;
child.on('message', () => {
  const now = process.hrtime.bigint();
  if (count === 0) first = now;
  last = now;
  count++;
});
child.on('exit', () => {
  const span = count > 1 ? Number(last - first) / 1e6 : 0;
  console.log(JSON.stringify({ messages: count, first_to_last_ms: span }));
  process.exitCode = count === messages ? 0 : 1;
});

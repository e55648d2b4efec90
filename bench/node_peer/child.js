// Sends what a page's getToken("x") amounts to, N times, as fast as Node's
// IPC takes it, then disconnects once the last one is written.
'use strict';

const messages = Number(process.argv[2]);
for (let i = 1; i < messages; i++) process.send(['getToken', 'x']);
process.send(['getToken', 'x'], () => process.disconnect());

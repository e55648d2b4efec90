// getToken("0"), getToken("1"), ... as fast as the page can call, then the
// mark the test waits for. The page stays open: the test closes it.
function sendCalls(count) {
  for (var i = 0; i < count; i++)
    getToken(String(i));
  isCefStyle("load:done");
}

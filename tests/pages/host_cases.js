// Runs named cases of calls to the host functions, for the tests to check
// case by case. Before each case it sends isCefStyle("case:NAME"), so every
// message up to the next marker belongs to that case. A case that throws, or
// whose call evaluates to anything but undefined, is reported on the console
// and as an isCefStyle("FAIL:...") message inside its own case.
var hostCases = (function () {
  // Taken now: cases may replace or delete the window properties.
  var mark = window.isCefStyle;
  var cases = [];

  function fail(text) {
    console.error("FAIL:" + text);
    mark("FAIL:" + text);
  }

  return {
    add: function (name, run) {
      cases.push({name: name, run: run});
    },
    run: function () {
      for (var i = 0; i < cases.length; i++) {
        var name = cases[i].name;
        mark("case:" + name);
        var result;
        try {
          result = cases[i].run();
        } catch (e) {
          fail(name + " threw " + e);
          continue;
        }
        if (typeof result !== "undefined")
          fail(name + " gave " + typeof result + " " + String(result));
      }
      mark("cases:done");
    },
  };
})();

// For cases with more than one call: undefined only if each one was.
function allUndefined() {
  for (var i = 0; i < arguments.length; i++) {
    if (typeof arguments[i] !== "undefined")
      return arguments[i];
  }
  return undefined;
}

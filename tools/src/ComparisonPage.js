// Filters the rows by the data of their cells, and lets the counts filter
// too; marks the html element ready for the tests.
(function () {
  "use strict";
  var doc = document;
  var form = doc.getElementById("ombrel-filters");
  var shown = doc.getElementById("ombrel-shown");
  var template = shown.getAttribute("data-template");
  var rows = Array.prototype.slice.call(doc.querySelectorAll("#ombrel-rows tr"));
  var kind = doc.getElementById("f-class"), level = doc.getElementById("f-severity");
  var search = doc.getElementById("f-search");
  var buttons = Array.prototype.slice.call(doc.querySelectorAll("button[data-filter]"));
  function apply() {
    var text = search.value.trim().toLowerCase(), count = 0;
    rows.forEach(function (row) {
      var ok = (kind.value === "" || row.getAttribute("data-class") === kind.value) &&
        (level.value === "" || row.getAttribute("data-severity") === level.value) &&
        (text === "" || row.textContent.toLowerCase().indexOf(text) >= 0);
      row.hidden = !ok;
      if (ok) ++count;
    });
    buttons.forEach(function (b) {
      b.setAttribute("aria-pressed", String(kind.value === b.getAttribute("data-value")));
    });
    shown.textContent = template.replace("{shown}", count).replace("{total}", rows.length);
  }
  buttons.forEach(function (b) {
    b.disabled = false;
    b.addEventListener("click", function () {
      kind.value = kind.value === b.getAttribute("data-value") ? "" : b.getAttribute("data-value");
      apply();
    });
  });
  form.addEventListener("input", apply);
  form.addEventListener("change", apply);
  form.addEventListener("reset", function () { setTimeout(apply, 0); });
  form.addEventListener("submit", function (e) { e.preventDefault(); });
  form.hidden = false;
  apply();
  doc.documentElement.setAttribute("data-ready", "true");
})();

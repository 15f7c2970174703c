"""The benchmark's three workloads of generated requests, each from a seed of its own, so that every run and every
machine counts the same requests."""
import random

ESCAPE_ALPHABET = ["a", "b", '"', "\\", "\x01", "é", "x", "y", "z", "=", ";"]


def usual_payload(rng):
    return "id=%d;op=%d;arg=%d" % (rng.randrange(1000), rng.randrange(10), rng.randrange(100))


def usual_requests(rng):
    """Times rising by 0 to 1.3 s with one decimal; payloads like id=123;op=4;arg=17."""
    tenths = 0
    while True:
        tenths += rng.randrange(14)
        yield "[%d.%d]%s\n" % (tenths // 10, tenths % 10, usual_payload(rng))


def decimal_requests(rng):
    """Times with two or three decimals, rising by 0 to 1.35 s."""
    thousandths = 0
    while True:
        thousandths += rng.choice([0, 50, 125, 250, 500, 1000, 1350])
        whole, rest = divmod(thousandths, 1000)
        time_text = "%d.%02d" % (whole, rest // 10) if rest % 10 == 0 else "%d.%03d" % (whole, rest)
        yield "[%s]%s\n" % (time_text, usual_payload(rng))


def escape_requests(rng):
    """One-decimal times; payloads of 5 to 30 characters, many of them escaped."""
    tenths = 0
    while True:
        tenths += rng.randrange(14)
        payload = "".join(rng.choice(ESCAPE_ALPHABET) for _ in range(rng.randrange(5, 31)))
        yield "[%d.%d]%s\n" % (tenths // 10, tenths % 10, payload)


WORKLOADS = [  # name, requests, generator, seed
    ("usual", 2_000_000, usual_requests, 4),
    ("two/three decimals", 2_000_000, decimal_requests, 5),
    ("escapes", 1_000_000, escape_requests, 6),
]


def write_workload(path, count, generator, seed):
    requests = generator(random.Random(seed))
    with open(path, "w", encoding="utf-8", newline="\n") as file:
        for _ in range(count // 1000):
            file.write("".join(next(requests) for _ in range(1000)))

local s = ''
local i = 0.0
while i < 200000 do
    s = s .. 'ab'
    i = i + 1
end
assert(#s == 400000)
print(string.format("%d", i))
